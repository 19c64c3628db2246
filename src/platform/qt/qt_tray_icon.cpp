#include "platform/qt/qt_tray_icon.h"

#include <QMenu>

namespace sonavek {

QtTrayIcon::QtTrayIcon(const QIcon& icon, QObject* parent) : TrayIcon(parent), picture_(icon) {
    connect(&hosts_, &TrayHostWatch::changed, this, &TrayIcon::availabilityChanged,
            Qt::QueuedConnection);
}

QSystemTrayIcon& QtTrayIcon::icon() {
    if (!icon_) {
        iconIsStatusNotifierItem_ = hosts_.prefersStatusNotifierItem();
        icon_ = std::make_unique<QSystemTrayIcon>(picture_);
        icon_->setToolTip(QStringLiteral("Brumo Sonavek"));
        if (iconIsStatusNotifierItem_ && menu_)
            icon_->setContextMenu(menu_);
        // Queued: what an activation leads to (a menu that runs its own event loop, removing
        // the icon) must not run inside the icon's own mouse handler, which removing it would
        // delete.
        connect(
            icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                emit activated(activationFor(reason, iconIsStatusNotifierItem_));
            },
            Qt::QueuedConnection);
    }
    return *icon_;
}

void QtTrayIcon::setMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_ && iconIsStatusNotifierItem_)
        icon_->setContextMenu(menu);
}

bool QtTrayIcon::isStatusNotifierItem() const {
    return icon_ ? iconIsStatusNotifierItem_ : hosts_.prefersStatusNotifierItem();
}

bool QtTrayIcon::isAvailable() const {
    // Once made, the icon can only go to a tray of its own kind.
    if (icon_)
        return hosts_.isPresent(iconIsStatusNotifierItem_);
    return hosts_.isPresent(true) || hosts_.isPresent(false);
}

void QtTrayIcon::add() {
    icon().show(); // showing a shown icon leaves the one icon
}

void QtTrayIcon::remove() {
    if (icon_)
        icon_->hide();
}

bool QtTrayIcon::isShown() const {
    return icon_ && icon_->isVisible();
}

TrayActivation QtTrayIcon::activationFor(QSystemTrayIcon::ActivationReason reason,
                                         bool statusNotifier) {
    switch (reason) {
    case QSystemTrayIcon::Context:
        return TrayActivation::Context;
    case QSystemTrayIcon::DoubleClick:
        return TrayActivation::DoubleClick;
    case QSystemTrayIcon::Trigger:
        return statusNotifier ? TrayActivation::Activate : TrayActivation::Click;
    default:
        return TrayActivation::Other;
    }
}

} // namespace sonavek
