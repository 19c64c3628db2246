#include "platform/hotkeys/keyboard_hook_win.h"

#include "desktop/app_identity.h"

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
    MSG message;
    // The thread's message queue, before anyone posts to it.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    threadId_ = GetCurrentThreadId();
    runningHook = this;
    const HHOOK hook =
        SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHookProc::call, GetModuleHandleW(nullptr), 0);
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
            if (message.message == WM_QUIT)
                quit = true;
            else
                DispatchMessageW(&message);
        }
        if (quit)
            break;
    }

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

bool KeyboardHook::onKey(const HookKeyEvent& event) {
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
