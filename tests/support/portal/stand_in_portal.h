#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonavek::test {

// A stand-in for xdg-desktop-portal's global shortcuts, served on the test desktop's bus
// under the real portal's name and path. It checks each call's D-Bus signature against the
// portal's documented one and answers as the portal does: a Request object path at once,
// then the Request's Response signal, sent to the caller alone. Tests steer it and read what
// it was asked through the control interface org.sonavek.test.PortalControl on the same path:
//   Activate(s id), Deactivate(s id)  the desktop's signals for the last session made
//   Log() -> as                       the calls, in order
//   Bound() -> as                     "id|preferred trigger|description" of the shortcuts
//                                     bound, once the binding's Response has gone out
// A binding's Response lists the shortcuts bound, each with its description and the keys
// given (trigger_description), as the portal's does.
class StandInPortal : public QDBusVirtualObject {
public:
    struct Behaviour {
        bool registry = true;        // has org.freedesktop.host.portal.Registry (portal 1.19+)
        bool globalShortcuts = true; // has org.freedesktop.portal.GlobalShortcuts
        uint bindResponse = 0;       // 0 done, 1 the user refused, 2 failed
        // The ids of the shortcuts a binding done binds; all asked for when unset. Empty: the
        // answer is "done" with an empty list, as from KDE Plasma 5.27's portal.
        std::optional<QStringList> bindOnly;
    };

    StandInPortal(QDBusConnection bus, Behaviour behaviour);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void registerApp(const QDBusMessage& message);
    void createSession(const QDBusMessage& message);
    void bindShortcuts(const QDBusMessage& message);
    void emitShortcutSignal(const QDBusMessage& message, const QString& name);
    // Replies with the request's path, then sends its Response; done runs after that.
    void answerRequest(const QDBusMessage& message, const QString& token, uint response,
                       const QVariantMap& results, std::function<void()> done = {});
    bool checkSignature(const QDBusMessage& message, const QString& signature);
    void fail(const QDBusMessage& message, const QString& error, const QString& text);

    QDBusConnection bus_;
    Behaviour behaviour_;
    QStringList log_;
    QStringList bound_;
    QString session_;
    QString sessionOwner_;
    int anonymousTokens_ = 0;
};

} // namespace sonavek::test
