#pragma once

#include "services/tray_icon.h"

#include <QSystemTrayIcon>

namespace sonavek {

// The tray icon on Qt (an XEmbed tray or a StatusNotifierItem host).
class QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(const QIcon& icon, QObject* parent = nullptr);

    bool isAvailable() const override;
    void add() override;
    void remove() override;

    static TrayActivation activationFor(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon& icon() { return icon_; }

private:
    QSystemTrayIcon icon_;
};

} // namespace sonavek
