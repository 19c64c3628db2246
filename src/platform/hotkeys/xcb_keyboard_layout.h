#pragma once

#include <QHash>
#include <QList>
#include <array>

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace sonavek {

// The X server's keyboard mapping as it is now: which keys carry a symbol, and which
// modifier bit a key such as Num_Lock sets.
class XcbKeyboardLayout {
public:
    explicit XcbKeyboardLayout(xcb_connection_t* connection);
    ~XcbKeyboardLayout();
    XcbKeyboardLayout(const XcbKeyboardLayout&) = delete;
    XcbKeyboardLayout& operator=(const XcbKeyboardLayout&) = delete;

    QList<quint8> keycodes(quint32 keysym) const;
    // The modifier mask a key with this symbol sets, or 0 when no modifier holds it.
    quint16 modifierMask(quint32 keysym) const;
    // Every modifier key and the modifier bit it sets.
    QHash<quint8, quint16> modifierOfKeycode() const;

private:
    _XCBKeySymbols* symbols_;
    std::array<QList<quint8>, 8> modifierKeycodes_;
};

} // namespace sonavek
