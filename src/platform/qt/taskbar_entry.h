#pragma once

class QWidget;

namespace sonavek {

// Keeps a top-level window out of the taskbar and the task switcher. Call while the window is
// hidden, before each show: window managers read the request when the window is mapped.
// Where the window system has no such request (Wayland), the window keeps its entry.
void keepOutOfTaskbar(QWidget& window);

} // namespace sonavek
