#pragma once

#include <QObject>
#include <memory>

namespace sonavek {

class MediaSession;

// The desktop's media controls (media keys, lock screen, sound applets) reaching the player
// through session, for as long as the returned object lives: on Linux the MPRIS interface on
// the session bus; on Windows the keyboard's media keys.
std::unique_ptr<QObject> createMediaControls(MediaSession& session);

} // namespace sonavek
