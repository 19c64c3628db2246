/*
 * Wraps another message box: when the main window is not active it first takes the foreground,
 * then hands over the showing and returns that box's answer.
 */
#include "desktop/foreground_message_box.h"

#include "services/window_host.h"

namespace sonavek {

ForegroundMessageBox::ForegroundMessageBox(MessageBox& boxes, WindowHost& window)
    : boxes_(boxes), window_(window) {}

MessageAnswer ForegroundMessageBox::show(const QString& text, MessageStyle style,
                                         const QString& title) {
    if (!window_.isWindowActive())
        window_.takeForeground();
    return boxes_.show(text, style, title);
}

} // namespace sonavek
