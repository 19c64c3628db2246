/*
 * Makes the Qt file dialog, which keeps the owner callback and calls it again at each show.
 */
#include "platform/qt/create_file_dialog.h"

#include "platform/qt/qt_file_dialog.h"

namespace sonavek {

std::unique_ptr<FileDialog> createFileDialog(std::function<QWidget*()> owner) {
    return std::make_unique<QtFileDialog>(std::move(owner));
}

} // namespace sonavek
