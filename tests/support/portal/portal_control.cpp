#include "portal_control.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTest>

namespace sonavek::test {

namespace {

// A stand-in starts within this on a heavily loaded machine.
constexpr int Patience = 30000;

// Blocks for up to Patience milliseconds; a D-Bus error or a timeout comes back as an error
// message instead of a reply, which the callers below turn into an empty list or false.
QDBusMessage controlCall(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.sonavek.test.PortalControl"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, Patience);
}

QStringList stringsOf(const QDBusMessage& reply) {
    // An error reply, or a reply without arguments, gives an empty list, the same as an empty log.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toStringList();
}

} // namespace

PortalControl::~PortalControl() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        // terminate asks the process to end, and waiting lets it finish before this object goes
        // away.
        process_->terminate();
        process_->waitForFinished(Patience);
    }
}

bool PortalControl::start(const QStringList& arguments, QString* error) {
    // The last test's stand-in may still hold the name for a moment after it ended.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    // qWaitFor keeps processing events between checks and gives up after Patience milliseconds.
    if (!QTest::qWaitFor([&] { return !bus->isServiceRegistered(name).value(); }, Patience)) {
        *error = QStringLiteral("another portal holds the name");
        return false;
    }
    process_ = std::make_unique<QProcess>();
    // Only stderr is forwarded to the test's own stderr, so stdout stays readable here for the
    // ready line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral(SONAVEK_TEST_PORTAL), arguments);
    if (!process_->waitForStarted(Patience)) {
        *error = process_->errorString();
        return false;
    }
    const QDeadlineTimer deadline(Patience);
    while (!process_->canReadLine()) {
        if (deadline.hasExpired() || process_->state() != QProcess::Running) {
            *error = QStringLiteral("the stand-in portal did not come up");
            return false;
        }
        process_->waitForReadyRead(100);
    }
    // Only the first line counts, and anything other than "ready" makes start return false.
    return process_->readLine().trimmed() == "ready";
}

bool PortalControl::waitForPortal(QString* error) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    if (!QTest::qWaitFor([&] { return bus->isServiceRegistered(name).value(); }, Patience)) {
        *error = QStringLiteral("no portal on the session bus");
        return false;
    }
    return true;
}

QStringList PortalControl::log() const {
    return stringsOf(controlCall(QStringLiteral("Log")));
}

QStringList PortalControl::bound() const {
    return stringsOf(controlCall(QStringLiteral("Bound")));
}

bool PortalControl::activate(const QString& id) const {
    return controlCall(QStringLiteral("Activate"), {id}).type() == QDBusMessage::ReplyMessage;
}

bool PortalControl::deactivate(const QString& id) const {
    return controlCall(QStringLiteral("Deactivate"), {id}).type() == QDBusMessage::ReplyMessage;
}

} // namespace sonavek::test
