#pragma once

#include <QObject>
#include <QStringList>

namespace sonavek {

// Virtual-key codes of the keys the program watches desktop-wide with Ctrl+Alt.
namespace VirtualKey {
inline constexpr int M = 0x4D;
inline constexpr int P = 0x50;
inline constexpr int R = 0x52;
inline constexpr int S = 0x53;
inline constexpr int X = 0x58;
inline constexpr int KeypadPlus = 0x6B;
inline constexpr int KeypadMinus = 0x6D;
} // namespace VirtualKey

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
    // Starts watching. Returns the combinations that could not be taken (another program
    // holds them), as text for the user, e.g. "Ctrl+Alt+P"; the others work.
    virtual QStringList start() = 0;

signals:
    void keyReleased(int virtualKey);
};

} // namespace sonavek
