#include "platform/qt/foreground.h"

#include <QWidget>
#include <windows.h>

namespace sonavek {

// Windows lets a program set the foreground window only while it is in front already, received
// the last input event, or was let by the program in front (SetForegroundWindow's rules);
// otherwise what it shows waits behind the program in front and only flashes in the taskbar.
// The shell lets its icon's owner after a click on the icon, but a hot key seen through a
// low-level hook, or a box raised while the window is hidden, comes with no such leave. For the
// call the thread in front therefore shares this thread's input state (AttachThreadInput),
// which lets it set the foreground in every case, and parts from it at once. (Qt does the same
// when it activates a shown window, but only behind a private switch, and never for a menu or a
// box over a hidden window.) A hidden window may be made the foreground window: the menu or box
// shown next then comes in front.
void takeForeground(QWidget& window) {
    DWORD frontProcess = 0;
    const HWND front = GetForegroundWindow();
    const DWORD frontThread = front ? GetWindowThreadProcessId(front, &frontProcess) : 0;
    if (front && frontProcess == GetCurrentProcessId())
        return; // in front already: the window the user works in keeps the keyboard
    const auto own = reinterpret_cast<HWND>(window.winId());
    const DWORD ownThread = GetCurrentThreadId();
    // The thread in front joins this one's input, not the other way round: when it parts, the
    // foreground stays with the input it leaves, which is this thread's.
    const bool attached = frontThread != 0 && frontThread != ownThread &&
                          AttachThreadInput(frontThread, ownThread, TRUE);
    SetForegroundWindow(own);
    if (attached)
        AttachThreadInput(frontThread, ownThread, FALSE);
}

} // namespace sonavek
