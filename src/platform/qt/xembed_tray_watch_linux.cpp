/*
 * Watches the owner of the X11 selection _NET_SYSTEM_TRAY_S0, which an XEmbed tray holds, through
 * the XFixes extension. The constructor sets connection_ only after every check passes; while it
 * stays null, isPresent returns false and no event filter is installed. Owner changes reach the
 * application's native event filter, which queues changed, and isPresent queries the server's
 * current owner on each call.
 */
#include "platform/qt/xembed_tray_watch.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace sonavek {

XEmbedTrayWatch::XEmbedTrayWatch(QObject* parent) : QObject(parent) {
    // Only the xcb platform has a tray display; others (offscreen, Wayland) may still answer
    // for the X11 interface, with no connection behind it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // qApp may be null when no application object exists.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFixes requires the client to announce its version before other XFixes requests; the reply
    // is discarded.
    free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    // The tray of the first screen, the one trays manage on all common set-ups.
    const char name[] = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return;
    // connection_ doubles as the flag that isPresent and the destructor test, so it is set only
    // after every failure exit.
    connection_ = c;
    selection_ = atom->atom;
    free(atom);
    // Extension events are numbered from the extension's first event code, so the notify code is
    // that base plus its offset.
    selectionNotifyEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // The root window of the first screen, the same screen as the S0 selection.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A new owner, the owner's window being destroyed, and the owner's client closing each mark a
    // tray coming or going.
    xcb_xfixes_select_selection_input(c, root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
}

XEmbedTrayWatch::~XEmbedTrayWatch() {
    // The filter is removed only if it was installed, and only while the application still exists.
    if (connection_ && qApp)
        qApp->removeNativeEventFilter(this);
}

bool XEmbedTrayWatch::isPresent() const {
    if (!connection_)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    // A failed reply, or an owner of XCB_NONE, both mean no tray.
    const bool present = owner && owner->owner != XCB_NONE;
    free(owner);
    return present;
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The mask clears the high bit that X sets on events delivered through SendEvent.
    if ((event->response_type & 0x7f) != selectionNotifyEvent_)
        return false;
    auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
    // Queued, so listeners run outside native event dispatch.
    if (notify->selection == selection_)
        QMetaObject::invokeMethod(this, &XEmbedTrayWatch::changed, Qt::QueuedConnection);
    // Returning false passes the event on to Qt and to any other filters.
    return false; // others may watch selections too
}

} // namespace sonavek
