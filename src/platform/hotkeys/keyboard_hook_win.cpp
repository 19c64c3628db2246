#include "platform/hotkeys/keyboard_hook_win.h"

#include "desktop/app_identity.h"
#include "platform/hotkeys/hook_watch_window_win.h"

#include <QMetaObject>
#include <windows.h>

namespace sonavek {

namespace {

std::mutex sharedLock;
std::weak_ptr<KeyboardHook> sharedHook;
// The hook that runs: the procedure Windows calls has no other way to it.
std::atomic<KeyboardHook*> runningHook = nullptr;

bool held(int virtualKey) {
    return GetAsyncKeyState(virtualKey) & 0x8000;
}

quint8 systemModifiers() {
    quint8 bits = 0;
    if (held(VK_CONTROL))
        bits |= HookKeyFilter::CtrlBit;
    if (held(VK_MENU))
        bits |= HookKeyFilter::AltBit;
    if (held(VK_SHIFT))
        bits |= HookKeyFilter::ShiftBit;
    if (held(VK_LWIN) || held(VK_RWIN))
        bits |= HookKeyFilter::WinBit;
    return bits;
}

// A message to the hook's thread: drop the hook (tests). Its lParam is a std::promise<void>
// to keep.
constexpr UINT dropHookMessage = WM_APP + 1;

quint64 now() {
    return GetTickCount64();
}

} // namespace

struct KeyboardHookProc {
    static LRESULT CALLBACK call(int code, WPARAM wParam, LPARAM lParam) {
        KeyboardHook* hook = runningHook;
        if (code == HC_ACTION && hook) {
            const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            HookKeyEvent event;
            event.virtualKey = key.vkCode;
            event.scanCode = key.scanCode;
            event.extended = key.flags & LLKHF_EXTENDED;
            event.up = key.flags & LLKHF_UP;
            event.time = key.time;
            // The key state before this event: the system updates it after the hooks.
            event.systemHeld = systemModifiers();
            if (!event.up)
                event.keyWasDown = held(int(key.vkCode));
            if (hook->onKey(event))
                return 1;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static HHOOK set() {
        return SetWindowsHookExW(WH_KEYBOARD_LL, &call, GetModuleHandleW(nullptr), 0);
    }
};

std::shared_ptr<KeyboardHook> KeyboardHook::acquire() {
    const std::lock_guard guard(sharedLock);
    std::shared_ptr<KeyboardHook> hook = sharedHook.lock();
    if (!hook) {
        hook.reset(new KeyboardHook);
        sharedHook = hook;
    }
    return hook;
}

KeyboardHook::KeyboardHook() {
    std::promise<void> ready;
    std::future<void> started = ready.get_future();
    thread_ = std::thread([this, &ready] { run(ready); });
    started.wait();
}

KeyboardHook::~KeyboardHook() {
    if (thread_.joinable()) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
}

void KeyboardHook::run(std::promise<void>& ready) {
    // The highest priority of a normal process: the hook must answer within the system's
    // timeout however busy the machine is. Below it, the boosts Windows gives the threads of a
    // busy foreground program would keep it waiting (above normal is 9, they reach 15). The
    // thread sleeps but for the microseconds each key takes, so it takes nothing from the rest.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    MSG message;
    // The thread's message queue, before anyone posts to it.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    threadId_ = GetCurrentThreadId();
    runningHook = this;
    HHOOK hook = KeyboardHookProc::set();
    set_ = hook != nullptr;
    HANDLE keys = nullptr;
    bool waiting = false;
    if (hook) {
        // One name per session and program: "Local\" keeps it to this session.
        const std::wstring name =
            (QStringLiteral("Local\\") + appId + QStringLiteral(".Keys")).toStdWString();
        keys = CreateMutexW(nullptr, FALSE, name.c_str());
        // Without the mutex nothing tells another copy: this one acts as the only one.
        const DWORD state = keys ? WaitForSingleObject(keys, 0) : WAIT_OBJECT_0;
        waiting = state == WAIT_TIMEOUT;
        if (!waiting)
            takeKeys();
    }
    ready.set_value();
    if (!hook) {
        runningHook = nullptr;
        return;
    }

    std::unique_ptr<HookWatchWindow> watchWindow;
    const auto setAgain = [&] {
        UnhookWindowsHookEx(hook); // fails, harmlessly, when the system has removed it
        hook = KeyboardHookProc::set();
        watchdog_.hookSetAgain();
        {
            const std::lock_guard guard(lock_);
            filter_.hookSetAgain();
        }
        noteMissing();
        const std::lock_guard guard(watchLock_);
        ++watch_.timesSetAgain;
    };
    const auto lookAgain = [&] {
        if (const std::optional<quint64> deadline = watchdog_.deadline())
            watchWindow->wakeIn(*deadline > now() ? *deadline - now() : 0);
        noteMissing();
    };
    watchWindow = std::make_unique<HookWatchWindow>(HookWatchWindow::Listener{
        .keyPressed =
            [&](quint32 virtualKey) {
                watchdog_.rawInputSawPress(virtualKey, now());
                lookAgain();
                const std::lock_guard guard(watchLock_);
                ++watch_.rawKeyPresses;
                watch_.lastRawKey = virtualKey;
            },
        .systemBack = setAgain,
        .woken =
            [&] {
                if (watchdog_.hookLost(now()))
                    setAgain();
                else
                    lookAgain();
            },
    });

    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(waiting ? 1 : 0, &keys, INFINITE,
                                                        QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // A copy that ends or is killed lets the mutex go (abandoned): the keys are ours.
        if (waiting && (woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0)) {
            waiting = false;
            takeKeys();
            continue;
        }
        bool quit = false;
        // The hook is called from within these calls.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else if (message.message == dropHookMessage && !message.hwnd) {
                // The handle stays, as it does when the system removes the hook.
                UnhookWindowsHookEx(hook);
                reinterpret_cast<std::promise<void>*>(message.lParam)->set_value();
            } else {
                DispatchMessageW(&message);
            }
        }
        if (quit)
            break;
    }

    watchWindow.reset();
    UnhookWindowsHookEx(hook);
    runningHook = nullptr;
    if (keys) {
        if (holds_)
            ReleaseMutex(keys); // by the thread that holds it, as Windows wants
        CloseHandle(keys);
    }
}

void KeyboardHook::takeKeys() {
    const std::lock_guard guard(lock_);
    holds_ = true;
    updateFilter();
    post([](const Listener& listener) { return listener.keysTaken; });
}

KeyboardHook::Added KeyboardHook::add(Listener listener) {
    const std::lock_guard guard(lock_);
    const int id = nextId_++;
    listeners_.emplace(id, Entry{std::move(listener), std::make_shared<bool>(true)});
    updateFilter();
    return {id, holds_};
}

void KeyboardHook::remove(int id) {
    const std::lock_guard guard(lock_);
    const auto found = listeners_.find(id);
    if (found == listeners_.end())
        return;
    *found->second.alive = false;
    listeners_.erase(found);
    updateFilter();
}

void KeyboardHook::updateFilter() {
    bool hotKeys = false;
    bool mediaKeys = false;
    for (const auto& [id, entry] : listeners_) {
        hotKeys = hotKeys || bool(entry.listener.hotKeyReleased);
        mediaKeys = mediaKeys || bool(entry.listener.mediaKeyPressed);
    }
    filter_.takeHotKeys(holds_ && hotKeys);
    filter_.takeMediaKeys(holds_ && mediaKeys);
}

template <typename Select> void KeyboardHook::post(Select select) {
    for (const auto& [id, entry] : listeners_) {
        auto function = select(entry.listener);
        if (!function || !entry.listener.context)
            continue;
        QMetaObject::invokeMethod(
            entry.listener.context,
            [function, alive = entry.alive] {
                if (*alive)
                    function();
            },
            Qt::QueuedConnection);
    }
}

void KeyboardHook::noteMissing() {
    const std::lock_guard guard(watchLock_);
    watch_.missing = watchdog_.deadline().has_value();
}

KeyboardHook::Watch KeyboardHook::watch() const {
    const std::lock_guard guard(watchLock_);
    return watch_;
}

void KeyboardHook::dropHook() {
    std::promise<void> dropped;
    std::future<void> done = dropped.get_future();
    if (set_ && PostThreadMessageW(threadId_, dropHookMessage, 0, LPARAM(&dropped)))
        done.wait();
}

bool KeyboardHook::onKey(const HookKeyEvent& event) {
    if (!event.up) {
        watchdog_.hookSawPress(event.virtualKey, now());
        noteMissing();
    }
    const std::lock_guard guard(lock_);
    const HookKeyDecision decision = filter_.decide(event);
    if (const std::optional<HotKey> key = decision.released) {
        post([key = *key](const Listener& listener) -> std::function<void()> {
            if (!listener.hotKeyReleased)
                return {};
            return [released = listener.hotKeyReleased, key] { released(key); };
        });
    }
    if (const std::optional<MediaCommand> command = decision.media) {
        post([command = *command](const Listener& listener) -> std::function<void()> {
            if (!listener.mediaKeyPressed)
                return {};
            return [pressed = listener.mediaKeyPressed, command] { pressed(command); };
        });
    }
    return decision.swallow;
}

} // namespace sonavek
