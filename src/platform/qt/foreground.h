#pragma once

class QWidget;

namespace sonavek {

// Brings this program in front of the one the user works in, through its main window (hidden
// or shown), so that the window, menu or box it shows next takes the keyboard. Nothing happens
// while a window of the program is in front already.
void takeForeground(QWidget& window);

} // namespace sonavek
