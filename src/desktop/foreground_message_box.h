#pragma once

#include "services/message_box.h"

namespace sonavek {

class WindowHost;

// The logic's message boxes, each one in front of the program the user works in: a box raised
// while the main window is not the active one (hidden in the tray, minimised, or behind another
// program after a hot key) asks for the foreground first, or it would wait unseen behind that
// program. Over the active window a box is in front anyway.
class ForegroundMessageBox : public MessageBox {
public:
    ForegroundMessageBox(MessageBox& boxes, WindowHost& window);
    MessageAnswer show(const QString& text, MessageStyle style = {},
                       const QString& title = {}) override;

private:
    MessageBox& boxes_;
    WindowHost& window_;
};

} // namespace sonavek
