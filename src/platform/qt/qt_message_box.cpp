#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

namespace sonavek {

namespace {

const QString ApplicationTitle = QStringLiteral("Brumo Sonavek");

QMessageBox::Icon iconFor(unsigned style) {
    switch (style & MessageStyle::IconMask) {
    case MessageStyle::IconError:
        return QMessageBox::Critical;
    case MessageStyle::IconQuestion:
        return QMessageBox::Question;
    case MessageStyle::IconWarning:
        return QMessageBox::Warning;
    case MessageStyle::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

QtMessageBox::QtMessageBox(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

MessageAnswer QtMessageBox::show(const QString& text, unsigned style, const QString& title) {
    QWidget* owner = owner_ ? owner_() : nullptr;
    QMessageBox box(iconFor(style), title.isEmpty() ? ApplicationTitle : title, text,
                    QMessageBox::NoButton, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // The texts are plain: a path with "<" in it must show as written.
    box.setTextFormat(Qt::PlainText);
    switch (style & MessageStyle::ButtonsMask) {
    case MessageStyle::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageStyle::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (style & MessageStyle::SetForeground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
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
