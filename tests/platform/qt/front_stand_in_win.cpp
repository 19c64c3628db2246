// Stands in for the program the user works in: shows a window of its own, takes the
// foreground, and runs until it is ended.
#include <windows.h>

int main() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"FrontStandIn";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"In front", WS_OVERLAPPEDWINDOW, 40, 40, 320,
                        200, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
