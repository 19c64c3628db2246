#pragma once

#include "desktop/media_controls.h"

#include <QObject>
#include <functional>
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

// The player as the desktop's media controls see it: its state, and the commands they send,
// each run as the tray menu entry that does the same.
class MediaSession : public QObject {
    Q_OBJECT
public:
    // run runs a control's handler, as choosing it would. inTurn runs an action in a turn of
    // the event loop of its own, after whatever the commands before it queued (see OnePerTurn).
    MediaSession(const ControlState& controls, const PlayListModel& playList,
                 const Sequencer& sequencer, const Player& player, std::function<void(Control)> run,
                 std::function<void(std::function<void()>)> inTurn, QObject* parent = nullptr);

    MediaState state() const;
    // In a turn of its own, runs the command's tray entry if it is enabled then; otherwise
    // does nothing. Commands sent together meet the state each predecessor left, the end of
    // the playback a Stop ended included.
    void command(MediaCommand command);
    // Brings the window back, as the tray menu's Restore.
    void raise();
    // The closing, as the tray menu's Exit: a changed list is offered for saving first.
    void quit();

signals:
    // Something state() reads may have changed.
    void changed();

private:
    MediaInputs inputs() const;
    std::optional<qint64> lengthOf(const QString& path) const;

    const ControlState& controls_;
    const PlayListModel& playList_;
    const Sequencer& sequencer_;
    const Player& player_;
    std::function<void(Control)> run_;
    std::function<void(std::function<void()>)> inTurn_;
    // The length of the last path asked about: state() is read after every change, and a
    // file's headers need reading only once per track.
    mutable QString lengthPath_;
    mutable std::optional<qint64> length_;
};

} // namespace sonavek
