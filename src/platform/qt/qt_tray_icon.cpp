#include "platform/qt/qt_tray_icon.h"

namespace sonavek {

QtTrayIcon::QtTrayIcon(const QIcon& icon, QObject* parent) : TrayIcon(parent), icon_(icon) {
    icon_.setToolTip(QStringLiteral("Brumo Sonavek"));
    // Queued: what an activation leads to (a menu that runs its own event loop, removing the
    // icon) must not run inside the icon's own mouse handler, which removing it would delete.
    connect(
        &icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { emit activated(activationFor(reason)); },
        Qt::QueuedConnection);
}

bool QtTrayIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::add() {
    icon_.show(); // showing a shown icon leaves the one icon
}

void QtTrayIcon::remove() {
    icon_.hide();
}

TrayActivation QtTrayIcon::activationFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Context:
        return TrayActivation::Context;
    case QSystemTrayIcon::DoubleClick:
        return TrayActivation::DoubleClick;
    case QSystemTrayIcon::Trigger:
        return TrayActivation::Click;
    default:
        return TrayActivation::Other;
    }
}

} // namespace sonavek
