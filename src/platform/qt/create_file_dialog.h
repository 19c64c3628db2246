#pragma once

#include "services/file_dialog.h"

#include <functional>
#include <memory>

class QWidget;

namespace sonavek {

// The program's Open and Save dialog. owner gives the window it belongs to; it may give null.
std::unique_ptr<FileDialog> createFileDialog(std::function<QWidget*()> owner);

} // namespace sonavek
