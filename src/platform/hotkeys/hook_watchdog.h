#pragma once

#include <QHash>
#include <QtGlobal>
#include <deque>
#include <optional>

namespace sonavek {

// Whether the desktop-wide keyboard hook still gets the keys. Windows removes a hook that once
// answers too late and tells no one; every key is then lost to it until it is set again. Raw
// input tells: it reports every key press to a window that asks for it, whatever program has
// the focus. A press of a key that matters (Ctrl, Alt, the hot keys', the media keys') that
// raw input reports and the hook has not seen within `grace` means the hook is gone.
//
// The hook mostly sees a key before raw input reports it, but not always: under wine raw input
// is queued before the hooks run, and hooks set after this one run first and take their time.
// Whether raw input reports a key the hook swallowed differs between the two: a press the hook
// saw is matched by the next raw input of the same key, if that comes within `matchWithin`.
// Times are in milliseconds, on a clock of the caller's.
class HookWatchdog {
public:
    static constexpr quint64 grace = 500;
    static constexpr quint64 matchWithin = 2000;

    void hookSawPress(quint32 virtualKey, quint64 now);
    void rawInputSawPress(quint32 virtualKey, quint64 now);
    // The hook was set again: the presses it missed before are no longer looked for.
    void hookSetAgain();

    // When the hook counts as lost unless it sees the presses it has not seen yet, if any.
    std::optional<quint64> deadline() const;
    bool hookLost(quint64 now) const;

private:
    // Presses of each key (Ctrl and Alt of either side as one), by the time they were seen:
    // those the hook saw that raw input has not reported yet, and the other way round.
    QHash<quint32, std::deque<quint64>> unmatchedHook_;
    QHash<quint32, std::deque<quint64>> unmatchedRaw_;
};

} // namespace sonavek
