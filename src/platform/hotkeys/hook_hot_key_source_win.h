#pragma once

#include "services/hot_key_source.h"

#include <memory>

namespace sonavek {

class KeyboardHook;

// Watches the keys through the process's low-level keyboard hook (KeyboardHook), which sees
// every key of the desktop with its modifiers and acts at the release. Not RegisterHotKey:
// that acts at the press, and under wine never for the keypad's + and -.
// While another copy of the program holds the keys, start() finds them all held; this copy
// takes them when that one ends (keysTaken()).
class HookHotKeySource final : public HotKeySource {
    Q_OBJECT
public:
    explicit HookHotKeySource(QObject* parent = nullptr);
    ~HookHotKeySource() override;

    // Whether the system let the hook be set.
    bool isSupported() const override;
    // One keyboard hook sees both.
    bool watchesMediaKeysToo() const override { return true; }
    QList<HotKey> start() override;

signals:
    // The keys another copy held at start() are this one's now.
    void keysTaken();

private:
    KeyboardHook& hook() const;

    mutable std::shared_ptr<KeyboardHook> hook_;
    int listener_ = 0;
};

} // namespace sonavek
