// A StatusNotifier tray for the test desktop: the watcher that items register with and a host
// that shows them, as KDE's, XFCE's and GNOME's AppIndicator extension are on a real desktop.
// It records the items and, asked over the bus by a test, activates one (a left click) or asks
// for its menu (a right click), as those hosts do.
//
// Usage: sni-tray-host [--ready-file FILE]   (FILE is written once the names are taken)
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QStringList>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// One registered item: the bus name that owns it and its object path.
struct Item {
    QString service;
    QString path;
    QString id() const { return service + path; }
};

// The bus calls of the adaptors below arrive with this object as their context.
class Tray : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    QList<Item> items;
    QDBusServiceWatcher owners{
        {}, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration};

    Tray() { connect(&owners, &QDBusServiceWatcher::serviceUnregistered, this, &Tray::ownerGone); }

    // The bus name of the caller of the call being answered.
    QString caller() const { return calledFromDBus() ? message().service() : QString(); }

    // sender: the caller's bus name.
    void registerItem(const QString& serviceOrPath, const QString& sender) {
        // An item names its bus name, or only its path on the caller's own connection.
        Item item = serviceOrPath.startsWith(QLatin1Char('/'))
                        ? Item{sender, serviceOrPath}
                        : Item{serviceOrPath, QStringLiteral("/StatusNotifierItem")};
        for (const Item& known : items)
            if (known.id() == item.id())
                return;
        items << item;
        owners.addWatchedService(item.service);
        emit itemRegistered(item.id());
    }

    // Calls method on the item at index, as a host does on a click at (0, 0); true when
    // there is such an item. The call is not waited for: the item may be busy.
    bool callItem(int index, const QString& method) {
        if (index < 0 || index >= items.size())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(items[index].service, items[index].path,
                                                           ItemInterface, method);
        call << 0 << 0;
        return QDBusConnection::sessionBus().send(call);
    }

signals:
    void itemRegistered(const QString& id);
    void itemUnregistered(const QString& id);

private:
    void ownerGone(const QString& service) {
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (items[i].service == service) {
                const QString id = items.takeAt(i).id();
                emit itemUnregistered(id);
            }
        }
        owners.removeWatchedService(service);
    }
};

// org.kde.StatusNotifierWatcher, with this process as its one host.
class WatcherAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit WatcherAdaptor(Tray* tray) : QDBusAbstractAdaptor(tray), tray_(tray) {
        connect(tray, &Tray::itemRegistered, this, &WatcherAdaptor::StatusNotifierItemRegistered);
        connect(tray, &Tray::itemUnregistered, this,
                &WatcherAdaptor::StatusNotifierItemUnregistered);
    }
    QStringList registeredItems() const {
        QStringList ids;
        for (const Item& item : tray_->items)
            ids << item.id();
        return ids;
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        tray_->registerItem(service, tray_->caller());
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& id);
    void StatusNotifierItemUnregistered(const QString& id);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    Tray* tray_;
};

// What a test asks of the host.
class ControlAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Sonavek.TestTrayHost")
public:
    explicit ControlAdaptor(Tray* tray) : QDBusAbstractAdaptor(tray), tray_(tray) {}

public slots:
    QStringList Items() const {
        QStringList ids;
        for (const Item& item : tray_->items)
            ids << item.id();
        return ids;
    }
    // A left click on the item at index.
    bool Activate(int index) { return tray_->callItem(index, QStringLiteral("Activate")); }
    // A right click on an item that leaves its menu to the item.
    bool ContextMenu(int index) { return tray_->callItem(index, QStringLiteral("ContextMenu")); }
    // The host goes away, as when the panel is closed or crashes.
    void Quit() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

private:
    Tray* tray_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCritical("sni-tray-host: no session bus");
        return 1;
    }
    Tray tray;
    new WatcherAdaptor(&tray);
    new ControlAdaptor(&tray);
    if (!bus.registerObject(WatcherPath, &tray, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(WatcherService) ||
        !bus.registerService(
            QStringLiteral("org.kde.StatusNotifierHost-%1").arg(app.applicationPid()))) {
        qCritical("sni-tray-host: the watcher's names are taken");
        return 1;
    }
    const QStringList args = app.arguments();
    const qsizetype ready = args.indexOf(QStringLiteral("--ready-file"));
    if (ready >= 0 && ready + 1 < args.size()) {
        QFile file(args[ready + 1]);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    return app.exec();
}

#include "sni_tray_host.moc"
