#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <optional>
#include <xcb/xcb.h>

namespace sonavek {

// Keys as the keyboards report them, before the X server acts on them (XInput 2 raw events).
// The stock keymap binds Ctrl+Alt with the keypad's + and - to the server's own video-mode
// switch, which swallows the press before any grab or client sees it; the raw events still
// show it. They carry no modifier state, so the held modifier keys are followed here.
class XcbRawKeyInput {
public:
    struct Key {
        quint8 keycode;
        bool pressed;
        quint32 time;
    };

    XcbRawKeyInput() = default;
    XcbRawKeyInput(const XcbRawKeyInput&) = delete;
    XcbRawKeyInput& operator=(const XcbRawKeyInput&) = delete;

    // Listens on these root windows; false when the server offers no XInput 2.
    // modifierOfKeycode: the modifier bit each modifier key sets.
    bool start(xcb_connection_t* connection, const QList<quint32>& roots,
               QHash<quint8, quint16> modifierOfKeycode);
    void stop();
    // Stops without a word to the server, when the connection has already closed.
    void forget() { connection_ = nullptr; }
    bool isListening() const { return connection_ != nullptr; }

    // The key of a raw key event (after noting a modifier key's change), else nothing.
    std::optional<Key> read(const xcb_generic_event_t* event);
    // The modifiers whose keys are down now.
    quint16 heldModifiers() const;

private:
    bool select(quint32 eventMask);

    xcb_connection_t* connection_ = nullptr;
    QList<quint32> roots_;
    quint8 opcode_ = 0;
    QHash<quint8, quint16> modifierOfKeycode_;
    QSet<quint8> heldModifierKeys_;
};

} // namespace sonavek
