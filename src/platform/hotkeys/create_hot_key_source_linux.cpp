#include "platform/hotkeys/create_hot_key_source.h"
#include "platform/hotkeys/hot_key_route.h"
#include "platform/hotkeys/portal_hot_key_source.h"
#include "platform/hotkeys/xcb_hot_key_source.h"

namespace sonavek {

std::unique_ptr<HotKeySource> createHotKeySource() {
    const HotKeyRoute route = hotKeyRoute(qEnvironmentVariable("WAYLAND_DISPLAY"),
                                          qEnvironmentVariable("XDG_SESSION_TYPE"));
    if (route == HotKeyRoute::PortalShortcuts)
        return std::make_unique<PortalHotKeySource>();
    // Without an X server as well, it says the keys cannot be had.
    return std::make_unique<XcbHotKeySource>();
}

} // namespace sonavek
