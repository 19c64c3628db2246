#pragma once

#include "services/message_box.h"

#include <functional>

class QWidget;

namespace sonavek {

// Message boxes on Qt Widgets, application-modal.
class QtMessageBox : public MessageBox {
public:
    // owner gives the window to centre the box on while it is visible; it may give null.
    explicit QtMessageBox(std::function<QWidget*()> owner = {});
    MessageAnswer show(const QString& text, MessageStyle style, const QString& title) override;

private:
    std::function<QWidget*()> owner_;
};

} // namespace sonavek
