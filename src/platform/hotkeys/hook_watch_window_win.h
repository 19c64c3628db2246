#pragma once

#include <QtGlobal>
#include <functional>

namespace sonavek {

// A hidden window of the keyboard hook's thread through which the system tells what the hook
// needs to know it is still there: every key press on the desktop as raw input, whatever
// program has the focus; the session unlocked; the system back from sleep. Made, used and
// destroyed on that thread; its functions run there from within its message loop.
// Raw input goes to one window per process: no other part of the program asks for the
// keyboard's.
class HookWatchWindow {
public:
    struct Listener {
        std::function<void(quint32 virtualKey)> keyPressed;
        // The session was unlocked, or the system resumed from sleep.
        std::function<void()> systemBack;
        // The time given to wakeIn() has passed.
        std::function<void()> woken;
    };

    explicit HookWatchWindow(Listener listener);
    ~HookWatchWindow();
    HookWatchWindow(const HookWatchWindow&) = delete;
    HookWatchWindow& operator=(const HookWatchWindow&) = delete;

    // Calls woken() once, after milliseconds; a later call replaces an earlier one.
    void wakeIn(quint64 milliseconds);

private:
    struct Procedure;

    Listener listener_;
    void* window_ = nullptr;
    bool hearsKeys_ = false;
};

} // namespace sonavek
