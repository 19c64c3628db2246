// A StatusNotifier tray for the test desktop: the watcher that items register with and a host
// that shows them, as KDE's, XFCE's and GNOME's AppIndicator extension are on a real desktop.
// It records the items and, asked over the bus by a test, activates one (a left click), asks
// it for its menu (a right click on KDE's tray with an item that exports none), or reads and
// clicks the menu the item exports over com.canonical.dbusmenu (a right click on XFCE's, LXQt's
// or GNOME's tray).
//
// Usage: sni-tray-host [--ready-file FILE]   (FILE is written once the names are taken)
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// One entry of a dbusmenu layout, (ia{sv}av), with its children's entries after it.
void readLayout(const QDBusArgument& layout, QVariantList& entries) {
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (id != 0) { // the root is the menu itself
        // What a tray shows of an entry; the rest (shortcuts, icons) is left out.
        QVariantMap entry{{QStringLiteral("id"), id}};
        for (const char* name : {"label", "enabled", "visible", "type"})
            if (properties.contains(QLatin1String(name)))
                entry.insert(QLatin1String(name), properties.value(QLatin1String(name)));
        entries << entry;
    }
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    layout.endArray();
    layout.endStructure();
}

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

    // The menu the item at index exports, read as those trays do at a right click: asked to
    // bring itself up to date (AboutToShow on the root), then its layout. Each entry holds its
    // "id" and those of its dbusmenu properties "label", "enabled", "visible" and "type" that it
    // has (a missing one has its default: "", true, true, "standard"). Empty when the item
    // exports no menu.
    QVariantList menuEntries(int index) {
        QVariantList entries;
        const QString path = menuPath(index);
        if (path.isEmpty())
            return entries;
        QDBusMessage aboutToShow = QDBusMessage::createMethodCall(
            items[index].service, path, MenuInterface, QStringLiteral("AboutToShow"));
        aboutToShow << 0;
        if (QDBusConnection::sessionBus().call(aboutToShow).type() != QDBusMessage::ReplyMessage)
            return entries;
        QDBusMessage getLayout = QDBusMessage::createMethodCall(
            items[index].service, path, MenuInterface, QStringLiteral("GetLayout"));
        getLayout << 0 << -1 << QStringList();
        const QDBusMessage layout = QDBusConnection::sessionBus().call(getLayout);
        if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2)
            return entries;
        readLayout(layout.arguments().at(1).value<QDBusArgument>(), entries);
        return entries;
    }

    // A click on the entry id of the menu the item at index exports.
    bool clickMenuEntry(int index, int id) {
        const QString path = menuPath(index);
        if (path.isEmpty())
            return false;
        QDBusMessage event = QDBusMessage::createMethodCall(items[index].service, path,
                                                            MenuInterface, QStringLiteral("Event"));
        event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        return QDBusConnection::sessionBus().call(event).type() == QDBusMessage::ReplyMessage;
    }

signals:
    void itemRegistered(const QString& id);
    void itemUnregistered(const QString& id);

private:
    // The item's Menu property; empty when it has none. (Qt's "/NO_DBUSMENU" leads nowhere:
    // the calls on it fail.)
    QString menuPath(int index) {
        if (index < 0 || index >= items.size())
            return {};
        QDBusMessage get = QDBusMessage::createMethodCall(
            items[index].service, items[index].path,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << ItemInterface << QStringLiteral("Menu");
        const QDBusMessage answer = QDBusConnection::sessionBus().call(get);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            return {};
        return answer.arguments()
            .constFirst()
            .value<QDBusVariant>()
            .variant()
            .value<QDBusObjectPath>()
            .path();
    }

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
    // The menu the item at index exports, read as XFCE's tray reads it at a right click.
    QVariantList MenuEntries(int index) { return tray_->menuEntries(index); }
    // A click on an entry of that menu, by its id.
    bool ClickMenuEntry(int index, int id) { return tray_->clickMenuEntry(index, id); }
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
