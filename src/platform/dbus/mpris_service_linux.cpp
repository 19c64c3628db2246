/*
 * The constructor attaches both adaptors, records the player properties as first shown and follows
 * the session's changed signal. It exports the object and claims a bus name only when there is a
 * session bus. On each change, announceChanges builds a fresh playerProperties map, compares it
 * with the last one shown and signals only the entries that differ. The adaptors' getters build
 * the same map, so a caller reading the properties and one listening for the signal see the same
 * values.
 */
#include "desktop/app_identity.h"
#include "platform/dbus/mpris_adaptors.h"
#include "platform/dbus/mpris_service.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace sonavek {

namespace {

// With no track, Metadata holds only a trackid, the NoTrack object path.
QVariantMap metadataMap(const std::optional<TrackMetadata>& track) {
    if (!track)
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(
                     QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap map = {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track->trackId))},
        {QStringLiteral("xesam:url"), track->url},
        {QStringLiteral("xesam:title"), track->title},
    };
    // The length is left out when it is unknown, rather than sent as zero.
    if (track->lengthMicroseconds)
        map.insert(QStringLiteral("mpris:length"), qlonglong(*track->lengthMicroseconds));
    return map;
}

} // namespace

MprisService::MprisService(MediaSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    // Both adaptors are parented to this object, so they are deleted with it and exported by the
    // registerObject call below.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    // This is the baseline announceChanges compares against, so the first change sends only what
    // moved.
    shown_ = playerProperties(session_.state());
    connect(&session_, &MediaSession::changed, this, &MprisService::announceChanges);

    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus the service still follows the session but exports nothing, and service_ stays
    // empty.
    if (!bus.isConnected())
        return;
    bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors);
    // A second running copy takes a name of its own, as the media player interface asks.
    for (const QString& name :
         {BaseName,
          BaseName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
        // The base name is tried first, then the name with the pid (pid 4321 gives
        // org.mpris.MediaPlayer2.sonavek.instance4321). If both fail, service_ stays empty and no
        // signals are sent.
        if (bus.registerService(name)) {
            service_ = name;
            break;
        }
    }
}

MprisService::~MprisService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!service_.isEmpty())
        bus.unregisterService(service_);
    // The object path is unregistered even when no bus name was taken.
    bus.unregisterObject(ObjectPath);
}

QVariantMap MprisService::playerProperties(const MediaState& state) {
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatusName(state.status)},
        {QStringLiteral("Metadata"), metadataMap(state.track)},
        {QStringLiteral("CanPlay"), state.abilities.canPlay},
        {QStringLiteral("CanPause"), state.abilities.canPause},
        {QStringLiteral("CanGoNext"), state.abilities.canGoNext},
        {QStringLiteral("CanGoPrevious"), state.abilities.canGoPrevious},
    };
}

void MprisService::announceChanges() {
    const QVariantMap now = playerProperties(session_.state());
    QVariantMap changed;
    // Entries are compared as QVariants. If only the status changed, changed holds only
    // PlaybackStatus.
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (shown_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    // shown_ is updated before the early return, so a change made while no name is held is never
    // announced later.
    shown_ = now;
    if (changed.isEmpty() || service_.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed properties and an empty list of
    // invalidated ones.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Brumo Sonavek");
}

QString MprisRootAdaptor::desktopEntry() const {
    return appId;
}

void MprisRootAdaptor::Raise() {
    service_->raise();
}

void MprisRootAdaptor::Quit() {
    service_->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

// The whole map is rebuilt on each read. An unknown name gives an invalid QVariant, which converts
// to an empty string, an empty map or false.
QVariant MprisPlayerAdaptor::property(const char* name) const {
    return MprisService::playerProperties(service_->session().state()).value(QLatin1String(name));
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return property("PlaybackStatus").toString();
}
QVariantMap MprisPlayerAdaptor::metadata() const {
    return property("Metadata").toMap();
}
bool MprisPlayerAdaptor::canGoNext() const {
    return property("CanGoNext").toBool();
}
bool MprisPlayerAdaptor::canGoPrevious() const {
    return property("CanGoPrevious").toBool();
}
bool MprisPlayerAdaptor::canPlay() const {
    return property("CanPlay").toBool();
}
bool MprisPlayerAdaptor::canPause() const {
    return property("CanPause").toBool();
}

void MprisPlayerAdaptor::Play() {
    service_->command(MediaCommand::Play);
}
void MprisPlayerAdaptor::Pause() {
    service_->command(MediaCommand::Pause);
}
void MprisPlayerAdaptor::PlayPause() {
    service_->command(MediaCommand::PlayPause);
}
void MprisPlayerAdaptor::Stop() {
    service_->command(MediaCommand::Stop);
}
void MprisPlayerAdaptor::Next() {
    service_->command(MediaCommand::Next);
}
void MprisPlayerAdaptor::Previous() {
    service_->command(MediaCommand::Previous);
}
// Both ignore their arguments; CanSeek is false.
void MprisPlayerAdaptor::Seek(qlonglong) {}
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

} // namespace sonavek
