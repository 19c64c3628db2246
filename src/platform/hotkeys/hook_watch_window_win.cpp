/*
 * Keeps a hidden top-level window on the constructing thread and turns its messages into the
 * listener's callbacks: raw keyboard presses under any focus, session unlocks, resumes from sleep,
 * and the one-shot timer set by wakeIn(). The window procedure finds the object through the
 * pointer stored in the window's user data. The destructor undoes the registrations before
 * destroying the window. If class registration or window creation fails, the object stays inert.
 */
#include "platform/hotkeys/hook_watch_window_win.h"

#include <algorithm>
#include <utility>
#include <windows.h>
// After windows.h, which they need.
#include <wtsapi32.h>

namespace sonavek {

namespace {

constexpr wchar_t className[] = L"Sonavek.HookWatch";
// The only timer id handled here; a WM_TIMER with any other id goes on to DefWindowProc.
constexpr UINT_PTR wakeTimer = 1;

// The raw input of every keyboard: generic desktop controls, keyboard. Raw input reaches the
// window even while another program has the focus.
RAWINPUTDEVICE keyboards(HWND window, DWORD flags) {
    RAWINPUTDEVICE device = {};
    // In the HID usage tables, page 1 with usage 6 selects keyboards.
    device.usUsagePage = 0x01;
    device.usUsage = 0x06;
    device.dwFlags = flags;
    device.hwndTarget = window;
    return device;
}

} // namespace

struct HookWatchWindow::Procedure {
    static LRESULT CALLBACK call(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE carries the this given to CreateWindowExW. Storing it here lets every later
        // message reach the object; messages before it take the default path.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<HookWatchWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        switch (message) {
        case WM_INPUT: {
            RAWINPUT input = {};
            UINT size = sizeof input;
            const UINT read = GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT,
                                              &input, &size, sizeof(RAWINPUTHEADER));
            // A read failure returns UINT(-1) and the press is dropped; RI_KEY_BREAK marks a
            // release, which is ignored.
            if (read != UINT(-1) && input.header.dwType == RIM_TYPEKEYBOARD &&
                !(input.data.keyboard.Flags & RI_KEY_BREAK))
                self->listener_.keyPressed(input.data.keyboard.VKey);
            break; // on to DefWindowProc, which lets the system free the input
        }
        case WM_WTSSESSION_CHANGE:
            if (wParam == WTS_SESSION_UNLOCK)
                self->listener_.systemBack();
            return 0;
        case WM_POWERBROADCAST:
            // The first comes after every resume, the second when a user is there as well.
            if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
                self->listener_.systemBack();
            // Both resume kinds may follow one wake, so systemBack can run twice for it.
            return TRUE;
        case WM_TIMER:
            if (wParam != wakeTimer)
                break;
            // Killing the timer before calling woken() makes it fire once, and still lets woken()
            // arm it again through wakeIn().
            KillTimer(window, wakeTimer);
            self->listener_.woken();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

HookWatchWindow::HookWatchWindow(Listener listener) : listener_(std::move(listener)) {
    // The class is registered on the first construction only; if that fails, windowClass stays
    // zero for every later object as well.
    static const ATOM windowClass = [] {
        WNDCLASSEXW description = {};
        description.cbSize = sizeof description;
        description.lpfnWndProc = &Procedure::call;
        description.hInstance = GetModuleHandleW(nullptr);
        description.lpszClassName = className;
        return RegisterClassExW(&description);
    }();
    if (!windowClass)
        return;
    // A top-level window, never shown: a message-only one would not hear the system's
    // broadcast of a resume.
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, className, L"", WS_POPUP, 0, 0, 0, 0,
                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return;
    // window_ is set only after creation succeeds, so the destructor and wakeIn() do nothing when
    // it failed.
    window_ = window;
    const RAWINPUTDEVICE device = keyboards(window, RIDEV_INPUTSINK);
    // RIDEV_INPUTSINK delivers input while the window lacks focus. hearsKeys_ records success so
    // the destructor removes only a registration that took.
    hearsKeys_ = RegisterRawInputDevices(&device, 1, sizeof device);
    WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION);
}

HookWatchWindow::~HookWatchWindow() {
    const auto window = static_cast<HWND>(window_);
    if (!window)
        return;
    if (hearsKeys_) {
        // RIDEV_REMOVE needs a null target window, so none is given.
        const RAWINPUTDEVICE device = keyboards(nullptr, RIDEV_REMOVE);
        RegisterRawInputDevices(&device, 1, sizeof device);
    }
    WTSUnRegisterSessionNotification(window);
    DestroyWindow(window);
}

void HookWatchWindow::wakeIn(quint64 milliseconds) {
    // SetTimer with the same id replaces any pending timer. Delays above USER_TIMER_MAXIMUM are
    // capped, so woken() then fires at the cap, earlier than asked.
    if (window_)
        SetTimer(static_cast<HWND>(window_), wakeTimer,
                 UINT(std::min<quint64>(milliseconds, USER_TIMER_MAXIMUM)), nullptr);
}

} // namespace sonavek
