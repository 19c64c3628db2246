/*
 * Reports whether a StatusNotifier watcher on the session bus has a host registered. It emits
 * changed when the watcher's bus name changes owner, or when the watcher signals that a host was
 * registered or unregistered. changed carries no state, and isPresent asks the bus anew on each
 * call.
 */
#include "platform/qt/status_notifier_watch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace sonavek {

namespace {
// The same string serves as the bus name, as the interface for the host signals, and as the
// interface argument of the property read.
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

StatusNotifierWatch::StatusNotifierWatch(QObject* parent)
    : QObject(parent), watcher_(WatcherService, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForOwnerChange) {
    // Queued, so listeners run later from the event loop rather than inside the watcher's
    // emission.
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &StatusNotifierWatch::changed, Qt::QueuedConnection);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // QDBusConnection::connect takes its slot in string form, so the signal changed is passed
    // through SIGNAL.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.connect(WatcherService, WatcherPath, WatcherService, QLatin1String(signal), this,
                    SIGNAL(changed()));
}

bool StatusNotifierWatch::isPresent() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Checking the registration first skips the blocking call, and its two-second timeout, when no
    // watcher runs.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(WatcherService).value())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    // Properties.Get takes the interface name first and the property name second.
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // A watcher that does not answer promptly shows no icons either.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    // An error reply, a timeout, an empty reply or a value that is not true all count as absent.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace sonavek
