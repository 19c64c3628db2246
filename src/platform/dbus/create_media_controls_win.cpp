/*
 * On Windows the media controls are the keyboard's media keys, watched by HookMediaKeys.
 */
#include "platform/dbus/create_media_controls.h"
#include "platform/hotkeys/hook_media_keys_win.h"

namespace sonavek {

std::unique_ptr<QObject> createMediaControls(MediaSession& session) {
    return std::make_unique<HookMediaKeys>(session);
}

} // namespace sonavek
