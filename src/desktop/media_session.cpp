/*
 * Reads the control state, the sequencer, the player and the play list into one MediaState. Every
 * change signal from those sources is forwarded as a bare changed(), and the media controls read
 * state() again after each one. A command is turned into a tray entry only when target() is
 * called, against the inputs of that moment.
 */
#include "desktop/media_session.h"

#include "controls/control_state.h"
#include "playback/sequencer.h"
#include "playlist/play_list_model.h"
#include "services/player.h"

namespace sonavek {

MediaSession::MediaSession(const ControlState& controls, const PlayListModel& playList,
                           const Sequencer& sequencer, const Player& player, QObject* parent)
    : QObject(parent), controls_(controls), playList_(playList), sequencer_(sequencer),
      player_(player) {
    // Each source signal is connected straight to changed(), and its arguments are dropped, so
    // observers learn only that something may differ.
    connect(&controls_, &ControlState::changed, this, &MediaSession::changed);
    connect(&sequencer_, &Sequencer::changed, this, &MediaSession::changed);
    connect(&playList_, &PlayListModel::rowsInserted, this, &MediaSession::changed);
    connect(&playList_, &PlayListModel::rowsRemoved, this, &MediaSession::changed);
    connect(&playList_, &PlayListModel::rowsMoved, this, &MediaSession::changed);
    connect(&playList_, &PlayListModel::modelReset, this, &MediaSession::changed);
    // dataChanged counts too, because an edited row may be the current track, whose path feeds the
    // metadata.
    connect(&playList_, &PlayListModel::dataChanged, this, &MediaSession::changed);
}

MediaInputs MediaSession::inputs() const {
    return {
        .playState = sequencer_.playState(),
        .paused = player_.isPaused(),
        .count = playList_.count(),
        .pauseTrayEnabled = controls_.isEnabled(Control::PauseTray),
    };
}

MediaState MediaSession::state() const {
    const MediaInputs in = inputs();
    const int track = sequencer_.CurrentTrack();
    // There is a track only while playing and while the sequencer's index lies inside the list. An
    // index left beyond the end after rows were removed gives no track.
    const bool hasTrack = in.playState == PlayState::Playing && track >= 0 && track < in.count;
    const QString path = hasTrack ? playList_.text(track) : QString();
    return {
        .status = playbackStatus(in),
        .abilities = mediaAbilities(in),
        .track = hasTrack ? trackMetadata(track, path, lengthOf(path)) : std::nullopt,
    };
}

std::optional<qint64> MediaSession::lengthOf(const QString& path) const {
    // Caches the answer by path: repeated state() calls for the same track ask the player only
    // once, and a new path replaces the cache.
    if (path != lengthPath_) {
        lengthPath_ = path;
        length_ = player_.lengthOf(path);
    }
    return length_;
}

std::optional<Control> MediaSession::target(MediaCommand command) const {
    // Inputs are read now, not when the command was sent.
    return mediaCommandTarget(command, inputs());
}

} // namespace sonavek
