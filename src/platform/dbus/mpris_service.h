#pragma once

#include "desktop/media_session.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace sonavek {

// The player on the session bus as an MPRIS media player (org.mpris.MediaPlayer2.sonavek at
// /org/mpris/MediaPlayer2), so that the desktop's media keys, lock screen and sound applets
// see and control it. Every change of what it shows is announced with PropertiesChanged.
class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MediaSession& session, QObject* parent = nullptr);
    ~MprisService() override;

    // The bus name taken; empty when there is no session bus.
    QString serviceName() const { return service_; }

    static inline const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString BaseName = QStringLiteral("org.mpris.MediaPlayer2.sonavek");

    // The Player interface's properties, as state shows them.
    static QVariantMap playerProperties(const MediaState& state);

    // The bus calls, handed to the session as they come. The window runs each on a later turn
    // of the event loop, so the caller gets its answer at once even when the command shows a
    // message box.
    void command(MediaCommand command) { session_.command(command); }
    void raise() { session_.raise(); }
    void quit() { session_.quit(); }

    const MediaSession& session() const { return session_; }

private:
    void announceChanges();

    MediaSession& session_;
    QVariantMap shown_;
    QString service_;
};

} // namespace sonavek
