/*
 * Drives the test tray host over a private session-bus connection: each public function funnels
 * through call(), which sends one method call to the watcher's bus name and path on the host's own
 * test interface and waits up to desktop::Patience for the reply. call() keeps the event loop
 * turning while it waits, so the program under test can go on answering the tray's own calls to
 * it. It yields an invalid QVariant on timeout or bus error, true for a reply without arguments,
 * and otherwise the reply's first argument, so every bool-returning function here reads false on
 * failure. menuEntries() unpacks the reply's still-marshalled list of maps with unmarshalled().
 */
#include "sni_tray_driver.h"

#include "desktop_driver.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QTest>

namespace sonavek::test::sni {

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");

// A connection of the test's own: the program's would be busy answering itself.
QDBusConnection bus() {
    // Qt returns the existing connection when one of this name is already open, so every call
    // after the first shares the same connection.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("sni-tray-driver"));
}

QVariant call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(Service, QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.example.Sonavek.TestTrayHost"), method);
    message.setArguments(arguments);
    // Sent asynchronously and polled with qWaitFor, which processes events meanwhile; a blocking
    // call here could stall a reply that needs the program's own event loop.
    QDBusPendingCall pending = bus().asyncCall(message);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, desktop::Patience) ||
        pending.isError())
        return {};
    const QList<QVariant> answer = pending.reply().arguments();
    // A method with no return value answers with no arguments, and that counts as success.
    return answer.isEmpty() ? QVariant(true) : answer.constFirst();
}

// A bus value as it arrives: a container inside a variant comes still marshalled.
template <typename T> T unmarshalled(const QVariant& value) {
    // Nested containers such as a list of maps come wrapped as a QDBusArgument and need
    // qdbus_cast; plain values convert directly.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

} // namespace

bool isRunning() {
    return bus().interface()->isServiceRegistered(Service).value();
}

QStringList items() {
    return call(QStringLiteral("Items")).toStringList();
}

bool activate() {
    return call(QStringLiteral("Activate"), {0}).toBool();
}

bool contextMenu() {
    return call(QStringLiteral("ContextMenu"), {0}).toBool();
}

QList<MenuEntry> menuEntries() {
    QList<MenuEntry> entries;
    for (const QVariant& value :
         unmarshalled<QVariantList>(call(QStringLiteral("MenuEntries"), {0}))) {
        const auto entry = unmarshalled<QVariantMap>(value);
        // A missing "enabled" key counts as enabled, and an entry is a separator only when its
        // "type" is exactly "separator".
        entries << MenuEntry{entry.value(QStringLiteral("id")).toInt(),
                             entry.value(QStringLiteral("label")).toString(),
                             entry.value(QStringLiteral("enabled"), true).toBool(),
                             entry.value(QStringLiteral("type")).toString() ==
                                 QStringLiteral("separator")};
    }
    return entries;
}

bool clickMenuEntry(int id) {
    return call(QStringLiteral("ClickMenuEntry"), {0, id}).toBool();
}

bool quit() {
    return call(QStringLiteral("Quit")).toBool();
}

QString hostProgram() {
    return qEnvironmentVariable("SONAVEK_SNI_TRAY_HOST");
}

} // namespace sonavek::test::sni
