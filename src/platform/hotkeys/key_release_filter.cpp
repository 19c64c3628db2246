/*
 * Marks keys as down on qualifying presses and holds their releases until takeReleased(). A press
 * with the same key and time stamp as a pending release cancels that release as an auto-repeat.
 */
#include "platform/hotkeys/key_release_filter.h"

#include <algorithm>
#include <utility>

namespace sonavek {

void KeyReleaseFilter::press(int key, quint32 time, bool withModifiers) {
    // Example: a release of key 80 at time 1000, then a press of 80 at time 1000. The release is
    // dropped and the key stays down, whatever the modifiers.
    const auto repeat = std::find_if(pending_.begin(), pending_.end(), [&](const Release& r) {
        return r.key == key && r.time == time;
    });
    if (repeat != pending_.end()) {
        pending_.erase(repeat);
        down_.insert(key);
        return;
    }
    if (withModifiers)
        down_.insert(key);
}

void KeyReleaseFilter::release(int key, quint32 time, bool withModifiers) {
    // A key already held when watching began, or pressed without the modifiers, was not ours.
    if (down_.remove(key) && withModifiers)
        pending_.append({key, time});
}

QList<int> KeyReleaseFilter::takeReleased() {
    QList<int> keys;
    for (const Release& r : std::as_const(pending_))
        keys.append(r.key);
    // Clearing the list means each release is reported only once.
    pending_.clear();
    return keys;
}

} // namespace sonavek
