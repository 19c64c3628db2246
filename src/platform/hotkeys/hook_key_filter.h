#pragma once

#include "desktop/media_controls.h"
#include "services/hot_key_source.h"

#include <QHash>
#include <QtGlobal>
#include <optional>

namespace sonavek {

// One key event as a low-level keyboard hook sees it, every key of the desktop: Windows'
// virtual-key code and scan code, its flags and time stamp.
struct HookKeyEvent {
    quint32 virtualKey = 0;
    quint32 scanCode = 0;
    bool extended = false;
    bool up = false;
    quint32 time = 0;
    // The modifiers the system's own key state holds down just before this event (ModifierBit),
    // or none when it cannot be read. The hook misses the releases made while another desktop
    // has the keyboard (Ctrl+Alt+Del, a locked screen): this tells which to forget.
    std::optional<quint8> systemHeld;
    // Whether the system's key state holds this key down just before the event, when known:
    // a press of a key it holds up is a new press, even if its last release was missed.
    std::optional<bool> keyWasDown;
};

// What the hook does with an event: keep it from every program after it, and what it acts on.
struct HookKeyDecision {
    bool swallow = false;
    std::optional<HotKey> released;
    std::optional<MediaCommand> media;
    friend bool operator==(const HookKeyDecision&, const HookKeyDecision&) = default;
};

// The decisions of a desktop-wide keyboard hook, without the system: which modifiers are
// really held, which hot key acts, and which events are kept from the program that has focus.
//
// A hot key is a watched key pressed with exactly Ctrl and Alt (not Shift, not Win) and acts at
// its release if Ctrl and Alt are still held, once per press. Its press, repeats and release
// are swallowed, so the focused program never sees half of it; a watched key pressed without
// the modifiers stays the focused program's, repeats and release included. A release with
// exactly Ctrl and Alt held whose press was never seen acts too, and passes on.
// AltGr is not Ctrl+Alt: on layouts that have it, Windows sends a made-up left Ctrl (scan code
// 0x21D, or over a remote session a plain one with the same time stamp) before the right Alt.
// That Ctrl and that right Alt are neither Ctrl nor Alt here, so AltGr+S types its letter.
// The media keys (when taken) act at their press, once, and are swallowed with their release.
// Windows never records a swallowed key as down, so its auto-repeats come as if it were up: a
// press of a swallowed key is a repeat while that key is still the last one pressed and the
// press comes within repeatWindow of its last; else its release went unseen and it is a new
// press. A key the focused program has is judged by the system's key state, which is right for
// it.
class HookKeyFilter {
public:
    // Windows' virtual-key codes the filter knows.
    enum VirtualKey : quint32 {
        Shift = 0x10,
        Control = 0x11,
        Menu = 0x12,
        Subtract = 0x6D,
        Add = 0x6B,
        LeftWin = 0x5B,
        RightWin = 0x5C,
        LeftShift = 0xA0,
        RightShift = 0xA1,
        LeftControl = 0xA2,
        RightControl = 0xA3,
        LeftMenu = 0xA4,
        RightMenu = 0xA5,
        MediaNextTrack = 0xB0,
        MediaPrevTrack = 0xB1,
        MediaStop = 0xB2,
        MediaPlayPause = 0xB3,
    };
    enum ModifierBit : quint8 { CtrlBit = 1, AltBit = 2, ShiftBit = 4, WinBit = 8 };
    // In milliseconds. Windows starts repeating a held key after at most about a second and
    // then repeats it at least every 400 ms (the keyboard's settings); Filter Keys can stretch
    // either to 2 s.
    static constexpr quint32 repeatWindow = 2500;

    // Whether the key is one the filter may act on: a hot key's or a media key.
    static bool watches(quint32 virtualKey);

    // Whether the hot keys and the media keys are this program's now; neither is at first.
    void takeHotKeys(bool take) { hotKeys_ = take; }
    void takeMediaKeys(bool take) { mediaKeys_ = take; }
    // The hook was set again after the system had removed it: the events in between went
    // unseen, so no press after it is taken for a repeat of one before. What else was held is
    // put right by the events that follow: the modifiers by the system's key state, a watched
    // key by its next press.
    void hookSetAgain() { repeating_.reset(); }

    HookKeyDecision decide(const HookKeyEvent& event);

private:
    enum class Owner { Program, Focused };
    enum class LeftCtrl { Up, Down, OfAltGr };

    struct HeldKey {
        Owner owner;
        quint32 lastPressAt; // its press's or its last repeat's time stamp
    };

    // Whether a press starts a new press of its key rather than repeating a held one.
    bool isNewPress(const HookKeyEvent& event) const;
    void forgetReleasedElsewhere(quint8 systemHeld);
    // Follows the modifiers; true when the event was one.
    bool trackModifier(const HookKeyEvent& event, bool altGrCtrlCame,
                       std::optional<quint32> leftCtrlPressedAt);
    bool ctrlAndAlt() const;
    bool exactlyCtrlAndAlt() const;
    HookKeyDecision hotKey(HotKey key, const HookKeyEvent& event);
    HookKeyDecision mediaKey(MediaCommand command, const HookKeyEvent& event);

    bool hotKeys_ = false;
    bool mediaKeys_ = false;

    LeftCtrl leftCtrl_ = LeftCtrl::Up;
    bool rightCtrl_ = false;
    bool leftAlt_ = false;
    bool rightAlt_ = false;
    bool rightAltIsAltGr_ = false;
    bool leftShift_ = false;
    bool rightShift_ = false;
    bool leftWin_ = false;
    bool rightWin_ = false;
    // The last event was AltGr's made-up Ctrl, or a fresh press of the left Ctrl at this time.
    bool altGrCtrlJustCame_ = false;
    std::optional<quint32> leftCtrlJustPressedAt_;

    // The watched keys held now, and whose they are.
    QHash<quint32, HeldKey> held_;
    // The key that repeats while held: the last one pressed.
    std::optional<quint32> repeating_;
};

} // namespace sonavek
