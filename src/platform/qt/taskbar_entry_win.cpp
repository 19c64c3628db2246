#include "platform/qt/taskbar_entry.h"

#include <QWidget>

namespace sonavek {

// Windows gives a button to every shown top-level window that has no owner, except tool
// windows (WS_EX_TOOLWINDOW, which Qt::Tool sets). A hidden window has none anyway.
void keepOutOfTaskbar(QWidget& window) {
    if (window.windowType() == Qt::Tool || window.isVisible())
        return;
    // A tool window would not keep the program running on its own; this one still does.
    const bool quitOnClose = window.testAttribute(Qt::WA_QuitOnClose);
    window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    window.setAttribute(Qt::WA_QuitOnClose, quitOnClose);
}

} // namespace sonavek
