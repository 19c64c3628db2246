/*
 * Serves the portal object as a QDBusVirtualObject. handleMessage sends each call to a handler by
 * interface and member, and the handler checks the signature, adds an entry to log_ and replies.
 * CreateSession keeps a single session in session_ and its caller in sessionOwner_, replacing any
 * earlier one. BindShortcuts and Close accept only that session's path, and Activate/Deactivate
 * signal that session. Requests get a two-step answer from answerRequest: first a reply with a
 * request path, then a queued Response signal sent to that caller alone.
 */
#include "stand_in_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QTimer>

namespace sonavek::test {

namespace {

const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString ControlInterface = QStringLiteral("org.sonavek.test.PortalControl");

// ":1.42" -> "1_42", as the portal names a caller in its object paths.
QString senderPart(const QString& uniqueName) {
    QString part = uniqueName.mid(1);
    part.replace(u'.', u'_');
    return part;
}

// qdbus_cast unmarshals an a{sv} that arrives as a QDBusArgument, and converts a plain QVariantMap
// as it is.
QVariantMap mapArgument(const QVariant& argument) {
    return qdbus_cast<QVariantMap>(argument);
}

// An entry of the shortcut lists, (sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};

// The structure brackets make each entry an (sa{sv}); this writer and the reader below must keep
// the same field order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace sonavek::test

Q_DECLARE_METATYPE(sonavek::test::Shortcut)

namespace sonavek::test {

StandInPortal::StandInPortal(QDBusConnection bus, Behaviour behaviour)
    : bus_(std::move(bus)), behaviour_(std::move(behaviour)) {
    // Registering both types lets QVariant::fromValue(given) in bindShortcuts marshal as a(sa{sv})
    // in the Response.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
}

QString StandInPortal::introspect(const QString& path) const {
    // Session and request paths get no introspection data, and each interface is listed only when
    // the behaviour has it, matching what handleMessage accepts.
    if (path != PortalPath)
        return {};
    QString xml;
    if (behaviour_.registry)
        xml += QStringLiteral(R"xml(<interface name="org.freedesktop.host.portal.Registry">
  <method name="Register"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/></method>
</interface>
)xml");
    if (behaviour_.globalShortcuts)
        xml += QStringLiteral(R"xml(<interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="Deactivated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
</interface>
)xml");
    return xml;
}

bool StandInPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    const QString interface = message.interface();
    const QString member = message.member();
    if (interface == ControlInterface && message.path() == PortalPath) {
        if (member == QStringLiteral("Log"))
            bus_.send(message.createReply(QVariant(log_)));
        else if (member == QStringLiteral("Bound"))
            bus_.send(message.createReply(QVariant(bound_)));
        else if (member == QStringLiteral("Activate"))
            emitShortcutSignal(message, QStringLiteral("Activated"));
        else if (member == QStringLiteral("Deactivate"))
            emitShortcutSignal(message, QStringLiteral("Deactivated"));
        else
            return false;
        return true;
    }
    if (interface == RegistryInterface && behaviour_.registry && member == "Register") {
        registerApp(message);
        return true;
    }
    if (interface == ShortcutsInterface && behaviour_.globalShortcuts) {
        if (member == QStringLiteral("CreateSession"))
            createSession(message);
        else if (member == QStringLiteral("BindShortcuts"))
            bindShortcuts(message);
        else
            return false;
        return true;
    }
    // A Close on any path other than the current session falls through to UnknownMethod.
    if (interface == SessionInterface && member == QStringLiteral("Close") &&
        message.path() == session_) {
        // The path goes into the log before it is cleared.
        log_ << QStringLiteral("Close(%1)").arg(session_);
        session_.clear();
        bus_.send(message.createReply());
        return true;
    }
    return false; // QtDBus answers UnknownMethod, as a portal without the interface does
}

void StandInPortal::registerApp(const QDBusMessage& message) {
    if (!checkSignature(message, QStringLiteral("sa{sv}")))
        return;
    log_ << QStringLiteral("Register(%1)").arg(message.arguments().at(0).toString());
    bus_.send(message.createReply());
}

void StandInPortal::createSession(const QDBusMessage& message) {
    if (!checkSignature(message, QStringLiteral("a{sv}")))
        return;
    const QVariantMap options = mapArgument(message.arguments().at(0));
    const QString sessionToken = options.value(QStringLiteral("session_handle_token")).toString();
    if (sessionToken.isEmpty()) {
        fail(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"),
             QStringLiteral("no session_handle_token"));
        return;
    }
    log_ << QStringLiteral("CreateSession");
    // Example: a caller ":1.42" with the token "s1" gets
    // "/org/freedesktop/portal/desktop/session/1_42/s1".
    session_ = QStringLiteral("%1/session/%2/%3")
                   .arg(PortalPath, senderPart(message.service()), sessionToken);
    // The session's caller is the only receiver of the Activated and Deactivated signals.
    sessionOwner_ = message.service();
    // The portal's own documentation gives the handle as a string, not an object path.
    answerRequest(message, options.value(QStringLiteral("handle_token")).toString(), 0,
                  {{QStringLiteral("session_handle"), session_}});
}

void StandInPortal::bindShortcuts(const QDBusMessage& message) {
    if (!checkSignature(message, QStringLiteral("oa(sa{sv})sa{sv}")))
        return;
    const QList<QVariant> arguments = message.arguments();
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    // An empty path, or the path of a session that was replaced or closed, is refused before the
    // list is read.
    if (session.isEmpty() || session != session_) {
        fail(message, QStringLiteral("org.freedesktop.portal.Error.InvalidArgument"),
             QStringLiteral("no such session: ") + session);
        return;
    }
    QStringList bound;
    QList<Shortcut> given;
    // The list arrives as an unmarshalled QDBusArgument and is read entry by entry with
    // operator>>.
    const QDBusArgument list = arguments.at(1).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Shortcut shortcut;
        list >> shortcut;
        const QString trigger =
            shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
        const QString description =
            shortcut.properties.value(QStringLiteral("description")).toString();
        // With bindOnly set to an empty list, every entry is skipped, yet the answer below is
        // still "done" (0) with an empty shortcuts list.
        if (behaviour_.bindOnly && !behaviour_.bindOnly->contains(shortcut.id))
            continue;
        // Example: id "toggle", trigger "CTRL+ALT+S" and description "Toggle" give
        // "toggle|CTRL+ALT+S|Toggle"; a missing property leaves its field empty.
        bound << QStringLiteral("%1|%2|%3").arg(shortcut.id, trigger, description);
        given.append({shortcut.id,
                      {{QStringLiteral("description"), description},
                       {QStringLiteral("trigger_description"), trigger}}});
    }
    list.endArray();
    log_ << QStringLiteral("BindShortcuts");
    const QVariantMap options = mapArgument(arguments.at(3));
    const uint response = behaviour_.bindResponse;
    QVariantMap results;
    // A refusal or a failure sends an empty results map.
    if (response == 0)
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(given));
    answerRequest(message, options.value(QStringLiteral("handle_token")).toString(), response,
                  results, [this, bound, response] {
                      if (response == 0)
                          bound_ = bound;
                  });
}

void StandInPortal::emitShortcutSignal(const QDBusMessage& message, const QString& name) {
    // Without a session there is no one to signal, so the test gets an error reply.
    if (session_.isEmpty()) {
        fail(message, QStringLiteral("org.sonavek.test.Error.NoSession"),
             QStringLiteral("no session to send %1 to").arg(name));
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(sessionOwner_, PortalPath, ShortcutsInterface, name);
    // The arguments follow the Activated signature (o s t a{sv}): the session, the id given by the
    // test, a timestamp in milliseconds since the epoch, and no options.
    signal << QVariant::fromValue(QDBusObjectPath(session_)) << message.arguments().value(0)
           << QVariant::fromValue(qulonglong(QDateTime::currentMSecsSinceEpoch())) << QVariantMap();
    bus_.send(signal);
    log_ << QStringLiteral("%1(%2)").arg(name, message.arguments().value(0).toString());
    // The reply to the test comes only after the signal has been sent.
    bus_.send(message.createReply());
}

void StandInPortal::answerRequest(const QDBusMessage& message, const QString& token, uint response,
                                  const QVariantMap& results, std::function<void()> done) {
    const QString requestToken =
        token.isEmpty() ? QStringLiteral("anonymous%1").arg(++anonymousTokens_) : token;
    const QString request = QStringLiteral("%1/request/%2/%3")
                                .arg(PortalPath, senderPart(message.service()), requestToken);
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    // The answer comes after the reply, as from a portal that asked the user first.
    const QString caller = message.service();
    // A zero-time single shot runs once control returns to the event loop, so the caller receives
    // the request path before the Response that belongs to it.
    QTimer::singleShot(0, [this, caller, request, response, results, done] {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(caller, request, RequestInterface,
                                                                 QStringLiteral("Response"));
        // The arguments follow the Request.Response signature: a uint32 response code, then the
        // a{sv} results.
        signal << response << results;
        bus_.send(signal);
        if (done)
            done();
    });
}

bool StandInPortal::checkSignature(const QDBusMessage& message, const QString& signature) {
    if (message.signature() == signature)
        return true;
    // A mismatch is logged as, for example, "CreateSession with signature s", so a test can see in
    // Log that the call was made with the wrong types.
    log_ << QStringLiteral("%1 with signature %2").arg(message.member(), message.signature());
    fail(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
         QStringLiteral("expected signature ") + signature);
    return false;
}

void StandInPortal::fail(const QDBusMessage& message, const QString& error, const QString& text) {
    bus_.send(message.createErrorReply(error, text));
}

} // namespace sonavek::test
