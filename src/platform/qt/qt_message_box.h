#pragma once

#include "services/message_box.h"

#include <QList>
#include <functional>

class QMessageBox;
class QWidget;

namespace sonavek {

// Message boxes on Qt Widgets, application-modal.
// A box runs a nested event loop, and the hot keys and media controls still act under it: a
// notice or the closing question asked again while the same box is open brings that box to
// the front instead of stacking a copy on it (each copy holds its window and image until every
// box above it is answered). The repeated request returns at once: Ok for a notice, Cancel for
// the question, which the open box answers.
class QtMessageBox : public MessageBox {
public:
    // owner gives the window to centre the box on while it is visible; it may give null.
    explicit QtMessageBox(std::function<QWidget*()> owner = {});
    MessageAnswer show(const QString& text, MessageStyle style, const QString& title) override;

private:
    struct OpenBox {
        QMessageBox* box;
        QString text;
        MessageStyle style;
        QString title;
    };

    std::function<QWidget*()> owner_;
    QList<OpenBox> open_;
};

} // namespace sonavek
