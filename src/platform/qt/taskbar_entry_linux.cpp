/*
 * Keeps a window off the taskbar under X11 by appending the skip-taskbar atom to the window's
 * _NET_WM_STATE property while the window is unmapped. Only the xcb platform and hidden windows
 * are handled. A missing connection or atom leaves the window unchanged, and an atom that is
 * already present is not added again.
 */
#include "platform/qt/taskbar_entry.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace sonavek {

namespace {

// only_if_exists is false, so the server creates the atom if it has none. The reply is allocated
// with malloc, and a failed request yields XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name, std::size_t length) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(length), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void keepOutOfTaskbar(QWidget& window) {
    // A visible window returns at once, since window managers read the property only when the
    // window is mapped.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window.isVisible())
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return;
    static constexpr char stateName[] = "_NET_WM_STATE";
    static constexpr char skipName[] = "_NET_WM_STATE_SKIP_TASKBAR";
    // sizeof minus one leaves the terminating null out of the name length.
    const xcb_atom_t state = internAtom(c, stateName, sizeof(stateName) - 1);
    const xcb_atom_t skip = internAtom(c, skipName, sizeof(skipName) - 1);
    if (state == xcb_atom_t(XCB_ATOM_NONE) || skip == xcb_atom_t(XCB_ATOM_NONE))
        return;
    // An unmapped window states its wishes in the property itself; Qt keeps the atoms it
    // finds there when it adds its own at show().
    const auto id = xcb_window_t(window.winId());
    // The length is counted in 32-bit units, so up to 64 atoms already held are read.
    if (xcb_get_property_reply_t* held = xcb_get_property_reply(
            c, xcb_get_property(c, false, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(held));
        // The value length is given in bytes, so 8 bytes give 2 atoms.
        const int count = xcb_get_property_value_length(held) / int(sizeof(xcb_atom_t));
        const bool asked = std::find(atoms, atoms + count, skip) != atoms + count;
        std::free(held);
        // Returning here keeps calls made before each show from appending the same atom twice.
        if (asked)
            return;
    }
    // Append mode keeps the atoms already held; one element is written in 32-bit format.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    // The flush sends the request before Qt maps the window.
    xcb_flush(c);
}

} // namespace sonavek
