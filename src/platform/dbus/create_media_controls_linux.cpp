/*
 * On Linux the media controls are the MPRIS service on the session bus, driven by session.
 */
#include "platform/dbus/create_media_controls.h"
#include "platform/dbus/mpris_service.h"

namespace sonavek {

std::unique_ptr<QObject> createMediaControls(MediaSession& session) {
    return std::make_unique<MprisService>(session);
}

} // namespace sonavek
