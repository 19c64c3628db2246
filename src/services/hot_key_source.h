#pragma once

#include <QList>
#include <QObject>

namespace sonavek {

// The keys the program watches desktop-wide, each pressed together with Ctrl and Alt.
enum class HotKey { M, P, R, S, X, KeypadPlus, KeypadMinus };

inline constexpr HotKey AllHotKeys[] = {
    HotKey::M, HotKey::P, HotKey::R, HotKey::S, HotKey::X, HotKey::KeypadPlus, HotKey::KeypadMinus};

// Watches the seven keys above, pressed with Ctrl and Alt, across the whole desktop.
// Contract: keyReleased() is emitted on the UI thread once per press, at the release of the
// key while Ctrl and Alt are held (auto-repeat does not repeat it); other keys and the
// watched keys without both modifiers emit nothing and stay with the program that has focus.
class HotKeySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether desktop-wide keys can be watched in this session at all.
    virtual bool isSupported() const = 0;
    // Whether the keyboard's media keys reach the program the same way, and so go when the
    // hot keys cannot be watched; otherwise the desktop's media controls bring them.
    virtual bool watchesMediaKeysToo() const { return false; }
    // Starts watching. Returns the keys that could not be taken (another program holds
    // them); the others work. Keys another copy of this program holds are taken once that
    // copy lets them go.
    virtual QList<HotKey> start() = 0;

signals:
    void keyReleased(sonavek::HotKey key);
    // The desktop turned the keys down after start(): it has no shortcut service after all,
    // or the user refused them, or it gave none of them. Emitted at most once; no key is
    // released after it.
    void unavailable();
    // The desktop gave only some of the keys after start(): these it did not; the others
    // work. Emitted at most once, and never together with unavailable().
    void refusedLater(const QList<sonavek::HotKey>& keys);
};

} // namespace sonavek
