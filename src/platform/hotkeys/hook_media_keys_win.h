#pragma once

#include <QObject>
#include <memory>

namespace sonavek {

class KeyboardHook;
class MediaSession;

// The keyboard's media keys (play/pause, stop, next, previous) reaching the player through
// session, as the MPRIS service's commands do on Linux, for as long as this object lives.
// Read by the process's keyboard hook, shared with the hot keys. They are taken, as Windows'
// own players take them: a key that acts here reaches no other program, so one press never
// starts two players. A copy of the program that does not hold the keys leaves them alone.
class HookMediaKeys final : public QObject {
    Q_OBJECT
public:
    explicit HookMediaKeys(MediaSession& session, QObject* parent = nullptr);
    ~HookMediaKeys() override;

private:
    std::shared_ptr<KeyboardHook> hook_;
    int listener_ = 0;
};

} // namespace sonavek
