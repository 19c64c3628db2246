#pragma once

#include "services/tray_icon.h"

#include <QSystemTrayIcon>

namespace sonavek {

// The tray icon on Qt (an XEmbed tray or a StatusNotifierItem host). Its activations come out
// as the mouse message codes the tray logic decides on.
class QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(const QIcon& icon, QObject* parent = nullptr);

    bool isAvailable() const override;
    void add() override;
    void remove() override;

    // The code an activation stands for: a right-button press for the context request, a
    // left double-click for a double click, a left press for a single click.
    static int mouseCodeFor(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon& icon() { return icon_; }

private:
    QSystemTrayIcon icon_;
};

} // namespace sonavek
