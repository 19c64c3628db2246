#include "platform/hotkeys/hook_watchdog.h"

#include "platform/hotkeys/hook_key_filter.h"

namespace sonavek {

namespace {

// The key a press counts for, or nothing for a key that does not matter. The hook names the
// side of Ctrl and Alt; raw input does on wine, not on Windows.
std::optional<quint32> keyOf(quint32 virtualKey) {
    switch (virtualKey) {
    case HookKeyFilter::Control:
    case HookKeyFilter::LeftControl:
    case HookKeyFilter::RightControl:
        return HookKeyFilter::Control;
    case HookKeyFilter::Menu:
    case HookKeyFilter::LeftMenu:
    case HookKeyFilter::RightMenu:
        return HookKeyFilter::Menu;
    }
    if (HookKeyFilter::watches(virtualKey))
        return virtualKey;
    return std::nullopt;
}

// Takes the oldest of presses, if any; false when there is none.
bool takeOldest(std::deque<quint64>& presses) {
    if (presses.empty())
        return false;
    presses.pop_front();
    return true;
}

// Forgets the hook's presses that raw input did not report in time (swallowed ones, on
// Windows): they match nothing later.
void forgetOld(std::deque<quint64>& hookPresses, quint64 now) {
    while (!hookPresses.empty() && now - hookPresses.front() > HookWatchdog::matchWithin)
        hookPresses.pop_front();
}

} // namespace

void HookWatchdog::hookSawPress(quint32 virtualKey, quint64 now) {
    const std::optional<quint32> key = keyOf(virtualKey);
    if (!key || takeOldest(unmatchedRaw_[*key]))
        return;
    std::deque<quint64>& seen = unmatchedHook_[*key];
    forgetOld(seen, now);
    seen.push_back(now);
}

void HookWatchdog::rawInputSawPress(quint32 virtualKey, quint64 now) {
    const std::optional<quint32> key = keyOf(virtualKey);
    if (!key)
        return;
    std::deque<quint64>& seen = unmatchedHook_[*key];
    forgetOld(seen, now);
    if (!takeOldest(seen))
        unmatchedRaw_[*key].push_back(now);
}

void HookWatchdog::hookSetAgain() {
    // What the old hook saw may still be reported: it stays to be matched.
    unmatchedRaw_.clear();
}

std::optional<quint64> HookWatchdog::deadline() const {
    std::optional<quint64> first;
    for (const std::deque<quint64>& presses : unmatchedRaw_) {
        if (!presses.empty() && (!first || presses.front() < *first))
            first = presses.front();
    }
    if (!first)
        return std::nullopt;
    return *first + grace;
}

bool HookWatchdog::hookLost(quint64 now) const {
    const std::optional<quint64> due = deadline();
    return due && now >= *due;
}

} // namespace sonavek
