#include "desktop/app_identity.h"
#include "platform/hotkeys/portal_hot_key_source.h"
#include "platform/hotkeys/portal_shortcut_list.h"
#include "platform/hotkeys/portal_shortcuts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace sonavek {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString RegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

// The portal's answers: 0 done, 1 the user cancelled, 2 anything else.
constexpr uint ResponseSuccess = 0;

// The session handle comes as a string ("s") from the portal; take an object path too.
QString sessionHandleOf(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

// The keys of the shortcuts the desktop says it bound, ours only. A desktop that leaves the
// list out has bound none.
QList<HotKey> boundKeysOf(const QVariantMap& results) {
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>() ||
        shortcuts.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
        return {};
    const auto entries = qdbus_cast<PortalShortcutList>(shortcuts);
    QList<HotKey> keys;
    for (const PortalShortcutEntry& entry : entries) {
        const std::optional<HotKey> key = hotKeyOfPortalShortcut(entry.id);
        if (key && !keys.contains(*key))
            keys.append(*key);
    }
    return keys;
}

} // namespace

PortalHotKeySource::PortalHotKeySource(QObject* parent)
    : HotKeySource(parent), bus_(QDBusConnection::sessionBus()) {
    registerPortalShortcutTypes();
    // QtDBus finds a slot's parameter types by name; a type not yet registered by the time
    // of connect() makes the connection fail without a word.
    qRegisterMetaType<QDBusObjectPath>();
}

PortalHotKeySource::~PortalHotKeySource() {
    if (!pendingRequest_.isEmpty())
        stopListening(pendingRequest_);
    // Closing the session gives the shortcuts back to the desktop at once, as the X11 route
    // gives back its grabs. No answer is awaited.
    if (!session_.isEmpty())
        bus_.send(QDBusMessage::createMethodCall(PortalService, session_, SessionInterface,
                                                 QStringLiteral("Close")));
}

bool PortalHotKeySource::isSupported() const {
    return bus_.isConnected();
}

QList<HotKey> PortalHotKeySource::start() {
    if (step_ != Step::Idle || !isSupported())
        return {};
    if (!bus_.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Deactivated"),
                      QStringLiteral("osta{sv}"), this,
                      SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)))) {
        // Keys that could never arrive are no keys: said after start() returns, as always.
        step_ = Step::TurnedDown;
        QMetaObject::invokeMethod(
            this, [this] { emit unavailable(); }, Qt::QueuedConnection);
        return {};
    }
    registerAppId();
    // Which keys the desktop gives is known only later; none is refused here.
    return {};
}

void PortalHotKeySource::registerAppId() {
    // Newer portals know a program outside a sandbox only by the app id it registers before
    // any other call; older ones lack the registry, and that is no reason to stop.
    step_ = Step::Registering;
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, RegistryInterface,
                                                       QStringLiteral("Register"));
    call.setArguments({appId, QVariantMap()});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        createSession();
    });
}

void PortalHotKeySource::createSession() {
    step_ = Step::CreatingSession;
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), portalToken(++serial_)}},
            SLOT(onSessionCreated(uint, QVariantMap)));
}

void PortalHotKeySource::onSessionCreated(uint response, const QVariantMap& results) {
    stopListening(pendingRequest_);
    if (step_ != Step::CreatingSession)
        return;
    const QString session = sessionHandleOf(results);
    if (response != ResponseSuccess || session.isEmpty()) {
        turnDown();
        return;
    }
    session_ = session;
    bindShortcuts();
}

void PortalHotKeySource::bindShortcuts() {
    step_ = Step::Binding;
    PortalShortcutList shortcuts;
    for (const PortalShortcut& shortcut : portalShortcuts())
        shortcuts.append({shortcut.id,
                          {{QStringLiteral("description"), shortcut.description},
                           {QStringLiteral("preferred_trigger"), shortcut.preferredTrigger}}});
    // No parent window: on Wayland it would have to be exported first, and the desktop's
    // question may well come while the window waits in the tray.
    request(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
        {}, SLOT(onShortcutsBound(uint, QVariantMap)));
}

void PortalHotKeySource::onShortcutsBound(uint response, const QVariantMap& results) {
    stopListening(pendingRequest_);
    if (step_ != Step::Binding)
        return;
    if (response != ResponseSuccess) {
        turnDown();
        return;
    }
    bound_ = boundKeysOf(results);
    if (bound_.isEmpty()) {
        turnDown();
        return;
    }
    step_ = Step::Bound;
    QList<HotKey> missing;
    for (HotKey key : AllHotKeys)
        if (!bound_.contains(key))
            missing.append(key);
    if (!missing.isEmpty())
        emit refusedLater(missing);
}

void PortalHotKeySource::onDeactivated(const QDBusObjectPath& session, const QString& shortcutId,
                                       qulonglong, const QVariantMap&) {
    // Only the release counts, as with the X11 keys; Activated (the press) is not listened to.
    if (step_ != Step::Bound || session.path() != session_)
        return;
    const std::optional<HotKey> key = hotKeyOfPortalShortcut(shortcutId);
    if (key && bound_.contains(*key))
        emit keyReleased(*key);
}

void PortalHotKeySource::request(const QString& method, QVariantList arguments, QVariantMap options,
                                 const char* responseSlot) {
    const QString token = portalToken(++serial_);
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // Listening before the call: the answer may come before the call's reply is read.
    pendingRequest_ = portalRequestPath(bus_.baseService(), token);
    pendingSlot_ = responseSlot;
    bus_.connect(PortalService, pendingRequest_, RequestInterface, QStringLiteral("Response"),
                 QStringLiteral("ua{sv}"), this, responseSlot);

    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    const QString expected = pendingRequest_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (pendingRequest_ != expected)
                    return; // answered already
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    // No portal, or one without global shortcuts.
                    stopListening(expected);
                    turnDown();
                    return;
                }
                // Portals older than 0.9 chose the path themselves.
                const QString path = reply.value().path();
                if (path != expected) {
                    const char* slot = pendingSlot_;
                    stopListening(expected);
                    pendingRequest_ = path;
                    pendingSlot_ = slot;
                    bus_.connect(PortalService, path, RequestInterface, QStringLiteral("Response"),
                                 QStringLiteral("ua{sv}"), this, slot);
                }
            });
}

void PortalHotKeySource::stopListening(const QString& requestPath) {
    if (requestPath.isEmpty() || !pendingSlot_)
        return;
    bus_.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"),
                    QStringLiteral("ua{sv}"), this, pendingSlot_);
    pendingRequest_.clear();
    pendingSlot_ = nullptr;
}

void PortalHotKeySource::turnDown() {
    if (step_ == Step::TurnedDown)
        return;
    step_ = Step::TurnedDown;
    bus_.disconnect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Deactivated"),
                    QStringLiteral("osta{sv}"), this,
                    SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    emit unavailable();
}

} // namespace sonavek
