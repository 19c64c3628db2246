/*
 * Picks the portal whenever a Wayland display is named or the session type reads "wayland" in any
 * letter case, and X11 grabs otherwise.
 */
#include "platform/hotkeys/hot_key_route.h"

namespace sonavek {

HotKeyRoute hotKeyRoute(const QString& waylandDisplay, const QString& sessionType) {
    const bool wayland = !waylandDisplay.isEmpty() ||
                         sessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
    return wayland ? HotKeyRoute::PortalShortcuts : HotKeyRoute::X11KeyGrabs;
}

} // namespace sonavek
