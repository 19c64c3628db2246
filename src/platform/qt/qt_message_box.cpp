/*
 * Shows application-modal Qt message boxes and keeps a list of the boxes now open, each with its
 * text, style and title. Before it builds a box, show looks in that list for an identical open
 * one, except for Yes/No questions. A match is raised and answered at once. Otherwise a new box is
 * built on the stack, listed, run in its nested event loop, and taken off the list by a scope
 * guard on every return path.
 */
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>
#include <QScopeGuard>

namespace sonavek {

namespace {

// Used as the box title whenever the caller passes an empty title.
const QString ApplicationTitle = QStringLiteral("Brumo Sonavek");

// MessageIcon::None, and any value the switch does not list, fall through to NoIcon.
QMessageBox::Icon iconFor(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtMessageBox::QtMessageBox(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

MessageAnswer QtMessageBox::show(const QString& text, MessageStyle style, const QString& title) {
    // A Yes/No question is not repeated this way: both its answers go on to act.
    if (style.buttons != MessageButtons::YesNo) {
        // std::as_const keeps the range-for from detaching the implicitly shared QList.
        for (const OpenBox& open : std::as_const(open_)) {
            if (open.text == text && open.style == style && open.title == title) {
                open.box->raise();
                open.box->activateWindow();
                // An Ok box answers Ok and a YesNoCancel box answers Cancel; YesNo never gets
                // here, because of the test above.
                return style.buttons == MessageButtons::Ok ? MessageAnswer::Ok
                                                           : MessageAnswer::Cancel;
            }
        }
    }

    QWidget* owner = owner_ ? owner_() : nullptr;
    // The box starts with no buttons; the switch below adds them according to the style.
    QMessageBox box(iconFor(style.icon), title.isEmpty() ? ApplicationTitle : title, text,
                    QMessageBox::NoButton, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // The texts are plain: a path with "<" in it must show as written.
    box.setTextFormat(Qt::PlainText);
    switch (style.buttons) {
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The entry points at a stack object, so it must leave the list before show returns; the guard
    // below sees to that.
    open_.append({&box, text, style, title});
    const auto closed = qScopeGuard(
        [this, &box] { open_.removeIf([&box](const OpenBox& open) { return open.box == &box; }); });
    // Showing the box before exec lets raise and activateWindow act on a visible window; exec then
    // runs the box that is already shown.
    if (style.foreground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    // Any result not listed here, Ok included, becomes MessageAnswer::Ok.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace sonavek
