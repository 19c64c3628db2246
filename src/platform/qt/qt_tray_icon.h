#pragma once

#include "platform/qt/tray_host_watch.h"
#include "services/tray_icon.h"

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

class QMenu;

namespace sonavek {

// The tray icon on Qt: on Linux a StatusNotifierItem where a StatusNotifier tray runs (KDE,
// XFCE, GNOME with the AppIndicator extension), an XEmbed icon where an X11 system tray does;
// on Windows an icon in the taskbar's notification area.
//
// On Linux Qt picks the kind once per program, when the first icon is made, by whether a
// StatusNotifier host is there then. The icon is therefore made at the first add(), when a
// tray is known to be there, not at start-up: a tray that starts after the program is used.
class QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(const QIcon& icon, QObject* parent = nullptr);

    bool isAvailable() const override;
    void add() override;
    void remove() override;
    bool isShown() const override;

    // statusNotifier: the icon is a StatusNotifierItem, whose hosts send a single activation
    // for a left click and no double-click.
    static TrayActivation activationFor(QSystemTrayIcon::ActivationReason reason,
                                        bool statusNotifier);

    // The tray menu. A StatusNotifierItem exports it over com.canonical.dbusmenu: most such
    // trays (XFCE, LXQt, GNOME's extension, KDE) read the item's menu and show it themselves,
    // bringing it up to date through the menu's aboutToShow, and never ask the item to show
    // one. An XEmbed icon, and an icon on Windows, is not given it: Qt would pop it up by itself on
    // a right click, beside the one the program opens for the same click.
    void setMenu(QMenu* menu);

    // The icon, made on first use.
    QSystemTrayIcon& icon();
    // Whether the icon is (or will be, once made) a StatusNotifierItem.
    bool isStatusNotifierItem() const;

private:
    QIcon picture_;
    TrayHostWatch hosts_;
    QPointer<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    // The kind Qt chose when the icon was made.
    bool iconIsStatusNotifierItem_ = false;
};

} // namespace sonavek
