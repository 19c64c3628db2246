/*
 * Makes the Qt message box service, which keeps the owner callback and asks it for the centring
 * window at each show.
 */
#include "platform/qt/create_message_box.h"

#include "platform/qt/qt_message_box.h"

namespace sonavek {

std::unique_ptr<MessageBox> createMessageBox(std::function<QWidget*()> owner) {
    return std::make_unique<QtMessageBox>(std::move(owner));
}

} // namespace sonavek
