#pragma once

#include "platform/hotkeys/hook_key_filter.h"
#include "platform/hotkeys/hook_watchdog.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sonavek {

// The process's one low-level keyboard hook (WH_KEYBOARD_LL), shared by the hot keys and the
// media keys. It runs on a thread of its own with its own message loop: Windows drops a hook
// that answers too slowly, so it never waits on the UI thread, whose work may take long; what
// it acts on is posted there. HookKeyFilter decides.
// Windows drops it all the same now and then (a machine that swaps, a debugger), telling no
// one: the thread sets it again when HookWatchdog finds it gone, and after the session is
// unlocked or the system resumes from sleep, when that happens most.
// Copies of the program share the keys through a named mutex of the session: the copy that
// holds it has them; the others pass every key on and take them when it ends (or is killed),
// their hook thread waiting on the mutex.
class KeyboardHook {
public:
    // The process's hook, set when the first user asks for it and removed after the last.
    static std::shared_ptr<KeyboardHook> acquire();
    ~KeyboardHook();
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Whether the system let the hook be set.
    bool isSet() const { return set_; }
    // Whether this copy holds the keys: no other copy of the program does.
    bool holdsKeys() const { return holds_; }

    // Who hears the keys. The functions run on the thread of context, never after remove().
    // An empty function: not wanted (the hot keys, the media keys).
    struct Listener {
        QObject* context = nullptr;
        std::function<void(HotKey)> hotKeyReleased;
        std::function<void(MediaCommand)> mediaKeyPressed;
        // The keys another copy held are this copy's now.
        std::function<void()> keysTaken;
    };
    struct Added {
        int id;
        bool holdsKeys;
    };
    Added add(Listener listener);
    void remove(int id);

    // For tests: removes the hook as Windows does with one that answered too late, telling no
    // one.
    void dropHook();
    // For tests: what the watch over the hook has seen.
    struct Watch {
        int rawKeyPresses = 0;  // key presses raw input reported
        quint32 lastRawKey = 0; // the virtual-key code of the last of them
        bool missing = false;   // some the hook has not seen yet
        int timesSetAgain = 0;  // since the hook was first set
    };
    Watch watch() const;

private:
    KeyboardHook();
    void run(std::promise<void>& ready);
    void takeKeys();
    // The filter takes the keys someone wants while this copy holds them. Under lock_.
    void updateFilter();
    // Under lock_: runs function on each listener's thread for those that have one.
    template <typename Select> void post(Select select);

    friend struct KeyboardHookProc;
    bool onKey(const HookKeyEvent& event);
    // On the hook's thread: whether the watchdog waits for presses the hook has not seen.
    void noteMissing();

    struct Entry {
        Listener listener;
        std::shared_ptr<bool> alive; // read and cleared on the listener's own thread
    };

    std::mutex lock_;
    HookKeyFilter filter_;
    // On the hook's thread only.
    HookWatchdog watchdog_;
    mutable std::mutex watchLock_;
    Watch watch_;
    std::map<int, Entry> listeners_;
    int nextId_ = 1;
    std::atomic<bool> set_ = false;
    std::atomic<bool> holds_ = false;
    unsigned long threadId_ = 0;
    std::thread thread_;
};

} // namespace sonavek
