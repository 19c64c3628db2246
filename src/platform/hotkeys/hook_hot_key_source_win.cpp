/*
 * Hot keys on Windows come from a shared KeyboardHook that is acquired only when first needed.
 * start() adds one listener that turns the hook's releases and key handovers into this source's
 * signals. The destructor removes that listener.
 */
#include "platform/hotkeys/hook_hot_key_source_win.h"

#include "platform/hotkeys/keyboard_hook_win.h"

#include <iterator>

namespace sonavek {

HookHotKeySource::HookHotKeySource(QObject* parent) : HotKeySource(parent) {}

HookHotKeySource::~HookHotKeySource() {
    if (hook_ && listener_)
        hook_->remove(listener_);
}

KeyboardHook& HookHotKeySource::hook() const {
    // Set when first needed: a source made and never used keeps no thread.
    if (!hook_)
        hook_ = KeyboardHook::acquire();
    return *hook_;
}

bool HookHotKeySource::isSupported() const {
    return hook().isSet();
}

QList<HotKey> HookHotKeySource::start() {
    if (!isSupported())
        return {};
    // A second start() replaces the listener rather than adding another.
    if (listener_)
        hook_->remove(listener_);
    const KeyboardHook::Added added = hook_->add({
        .context = this,
        .hotKeyReleased = [this](HotKey key) { emit keyReleased(key); },
        .mediaKeyPressed = {},
        .keysTaken = [this] { emit keysTaken(); },
    });
    listener_ = added.id;
    // While another copy holds the keys, no key is reported; keysTaken() comes when they pass to
    // this copy.
    if (added.holdsKeys)
        return {};
    return QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys));
}

} // namespace sonavek
