/*
 * Registers a media-key listener with the process's shared keyboard hook for this object's
 * lifetime, and forwards each command to session.
 */
#include "platform/hotkeys/hook_media_keys_win.h"

#include "desktop/media_session.h"
#include "platform/hotkeys/keyboard_hook_win.h"

namespace sonavek {

HookMediaKeys::HookMediaKeys(MediaSession& session, QObject* parent)
    : QObject(parent), hook_(KeyboardHook::acquire()) {
    listener_ =
        hook_
            ->add({
                .context = this,
                .hotKeyReleased = {},
                .mediaKeyPressed = [&session](MediaCommand command) { session.command(command); },
                .keysTaken = {},
            })
            .id;
}

HookMediaKeys::~HookMediaKeys() {
    // The listener holds session by reference and runs on this object's thread, so removing it
    // here stops any further calls.
    hook_->remove(listener_);
}

} // namespace sonavek
