// The hot keys' release filter on any sequence of key events: no key is reported released
// more often than it was pressed and released with Ctrl and Alt, and what is pending is what
// the next take hands out.
#include "fuzz_check.h"
#include "platform/hotkeys/key_release_filter.h"

#include <QHash>

using sonavek::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sonavek::KeyReleaseFilter filter;
    // Per key: presses and releases made with the modifiers, and releases reported.
    QHash<int, int> pressed, released, reported;
    quint32 time = 0;
    // Two bytes per event: what happens, and the key. Few keys and close times, so repeats
    // (a release and a press with the same time) come often.
    for (size_t at = 0; at + 1 < size; at += 2) {
        const uint8_t what = data[at];
        const int key = data[at + 1] % 8;
        time += (what >> 4) % 3; // 0: the same moment, as an auto-repeat
        const bool withModifiers = what & 0x08;
        switch (what & 0x03) {
        case 0:
            filter.press(key, time, withModifiers);
            pressed[key] += 1;
            break;
        case 1:
            filter.release(key, time, withModifiers);
            if (withModifiers)
                released[key] += 1;
            break;
        default: {
            const bool pending = filter.hasPending();
            const QList<int> keys = filter.takeReleased();
            require(pending == !keys.isEmpty(), "pending means something to take");
            require(!filter.hasPending(), "taking leaves nothing pending");
            for (int k : keys) {
                reported[k] += 1;
                require(reported[k] <= pressed[k], "no more reports than presses");
                require(reported[k] <= released[k], "no more reports than releases");
            }
            break;
        }
        }
    }
    return 0;
}
