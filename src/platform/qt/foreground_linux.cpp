#include "platform/qt/foreground.h"

namespace sonavek {

// X11 and Wayland leave no program-wide foreground to take: each window asks for the focus as
// it shows or is activated (Qt's show, raise and activateWindow), and the window manager
// decides. The window, menu or box that follows asks for itself.
void takeForeground(QWidget&) {}

} // namespace sonavek
