#pragma once

#include <QString>

namespace sonavek {

// Which service gives the program its desktop-wide keys.
enum class HotKeyRoute {
    // Key grabs on the X server: on an X11 session, or none when the session has no X.
    X11KeyGrabs,
    // The desktop's global-shortcuts portal. On Wayland, X11 grabs through XWayland would see
    // keys only while one of XWayland's windows has the focus, so they are not used there.
    PortalShortcuts,
};

// Decided from the session's environment: WAYLAND_DISPLAY and XDG_SESSION_TYPE.
HotKeyRoute hotKeyRoute(const QString& waylandDisplay, const QString& sessionType);

} // namespace sonavek
