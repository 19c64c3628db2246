#pragma once

#include "services/message_box.h"

#include <functional>
#include <memory>

class QWidget;

namespace sonavek {

// The program's message boxes. owner gives the window to centre a box on; it may give null.
std::unique_ptr<MessageBox> createMessageBox(std::function<QWidget*()> owner);

} // namespace sonavek
