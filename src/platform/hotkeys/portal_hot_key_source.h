#pragma once

#include "services/hot_key_source.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace sonavek {

// Takes the keys through the desktop's global-shortcuts portal (xdg-desktop-portal's
// GlobalShortcuts: KDE Plasma 5.27 and later, GNOME 48 and later), the one way a Wayland
// session gives a program keys while another program has the focus. The program asks for
// seven shortcuts with the Ctrl+Alt keys as the triggers it would like; the desktop (often
// the user, asked by it) decides the keys in the end. A shortcut acts when the desktop says
// it was released (Deactivated), as on X11.
// Everything is asked without blocking: start() returns at once, and a desktop without the
// portal, or one that refuses the shortcuts, is told later through unavailable(). Only the
// shortcuts the desktop lists in its answer count as bound: one that answers "done" with
// none of them (KDE Plasma 5.27 does) has turned them down too, and one that binds some
// names the others through refusedLater().
class PortalHotKeySource final : public HotKeySource {
    Q_OBJECT
public:
    explicit PortalHotKeySource(QObject* parent = nullptr);
    ~PortalHotKeySource() override;

    bool isSupported() const override;
    QList<HotKey> start() override;

private slots:
    // QtDBus delivers signals only to slots named by their signature.
    void onSessionCreated(uint response, const QVariantMap& results);
    void onShortcutsBound(uint response, const QVariantMap& results);
    void onDeactivated(const QDBusObjectPath& session, const QString& shortcutId,
                       qulonglong timestamp, const QVariantMap& options);

private:
    enum class Step { Idle, Registering, CreatingSession, Binding, Bound, TurnedDown };

    void registerAppId();
    void createSession();
    void bindShortcuts();
    // Calls a portal method that answers through a Request object's Response signal, which
    // then goes to responseSlot. options gains the request's token.
    void request(const QString& method, QVariantList arguments, QVariantMap options,
                 const char* responseSlot);
    void stopListening(const QString& requestPath);
    void turnDown();

    QDBusConnection bus_;
    Step step_ = Step::Idle;
    int serial_ = 0;
    QString pendingRequest_;
    const char* pendingSlot_ = nullptr;
    QString session_;
    QList<HotKey> bound_;
};

} // namespace sonavek
