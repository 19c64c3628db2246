#pragma once

#include <QList>
#include <QSet>

namespace sonavek {

// Turns a watched key's presses and releases into one release per press.
// While a key is held, the X server repeats it as a release followed at once by a press with
// the same time stamp; a release is therefore held back until the caller knows no such press
// follows (takeReleased()).
class KeyReleaseFilter {
public:
    // A press counts when it comes with the right modifiers; any press can still mark the
    // release before it as a repeat.
    void press(int key, quint32 time, bool withModifiers);
    // A release counts only while the modifiers are still held: letting them go first and
    // then the key is no hot key.
    void release(int key, quint32 time, bool withModifiers);

    bool hasPending() const { return !pending_.isEmpty(); }
    // The keys released since the last call that no repeat press followed, in order.
    QList<int> takeReleased();

private:
    struct Release {
        int key;
        quint32 time;
    };
    QSet<int> down_;
    QList<Release> pending_;
};

} // namespace sonavek
