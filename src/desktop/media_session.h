#pragma once

#include "desktop/media_controls.h"

#include <QObject>
#include <optional>

namespace sonavek {

class ControlState;
class Player;
class PlayListModel;
class Sequencer;

// Everything the desktop's media controls show of the player.
struct MediaState {
    PlaybackStatus status = PlaybackStatus::Stopped;
    MediaAbilities abilities;
    std::optional<TrackMetadata> track;
    friend bool operator==(const MediaState&, const MediaState&) = default;
};

// The player as the desktop's media controls see it: its state, and what they ask for. It runs
// nothing itself: the window hears each request and runs it, as the tray menu entry that does
// the same, in a turn of the event loop of its own.
class MediaSession : public QObject {
    Q_OBJECT
public:
    MediaSession(const ControlState& controls, const PlayListModel& playList,
                 const Sequencer& sequencer, const Player& player, QObject* parent = nullptr);

    MediaState state() const;
    // The tray entry a command runs in the present state; none when that entry is disabled or
    // the command has nothing to do (see mediaCommandTarget). Asked when the command's turn
    // comes, so commands sent together meet the state each predecessor left, the end of the
    // playback a Stop ended included.
    std::optional<Control> target(MediaCommand command) const;

    // The media controls' requests: each only announces itself.
    void command(MediaCommand command) { emit commandAsked(command); }
    // Bring the window back, as the tray menu's Restore.
    void raise() { emit raiseAsked(); }
    // Close, as the tray menu's Exit: a changed list is offered for saving first.
    void quit() { emit quitAsked(); }

signals:
    // Something state() reads may have changed.
    void changed();
    void commandAsked(sonavek::MediaCommand command);
    void raiseAsked();
    void quitAsked();

private:
    MediaInputs inputs() const;
    std::optional<qint64> lengthOf(const QString& path) const;

    const ControlState& controls_;
    const PlayListModel& playList_;
    const Sequencer& sequencer_;
    const Player& player_;
    // The length of the last path asked about: state() is read after every change, and a
    // file's headers need reading only once per track.
    mutable QString lengthPath_;
    mutable std::optional<qint64> length_;
};

} // namespace sonavek
