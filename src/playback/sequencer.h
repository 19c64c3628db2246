#pragma once

#include "playback/play_state.h"
#include "playback/playback_presenter.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace sonavek {

class ControlState;
class MessageBox;
class Player;
class PlayListModel;

// Plays the list one file after another through the player, and keeps the play-related
// captions and enabled flags in step. It has no timer and no thread: user commands and the
// player's reports, which the window hands on (playbackEnded()), drive every step.
class Sequencer : public QObject {
    Q_OBJECT
public:
    Sequencer(ControlState& controls, const PlayListModel& playList, Player& player,
              MessageBox& messages, QObject* parent = nullptr);

    // Start values, set while the window loads.
    void reset();

    // Plays the list from its top, or stops while playing. Returns whether the list started:
    // the window then goes to the tray.
    [[nodiscard]] bool togglePlayStop();
    void stop();
    void togglePause();
    void seekNext();
    void seekPrevious();
    // Plays on from the focus entry, the window left where it is.
    void playFromSelected();
    // The player's reports: the playing file ended, or has little left to play.
    void playbackEnded();
    // The player is told which file the next advance will start, so that it follows without
    // a gap.
    void playbackEndingSoon();
    // Moves on to the next entry and starts it if it is an MP3 or MP2 file.
    void MP3PlayList();

    // The entry the last advance moved to; -1 when stopped.
    qint32 CurrentTrack() const { return currentTrack_; }
    // The next end of a playback completes a stop rather than moving on.
    bool StopRequested() const { return stopRequested_; }
    PlayState playState() const { return playState_; }
    bool isPaused() const { return paused_; }

signals:
    // The play state, the pause side or the current entry may have changed, or a playback
    // started.
    void changed();

private:
    // The advance; playbackMayRun is false when a playback has just ended and nothing plays.
    void advance(bool playbackMayRun);
    // The paths the next advances will start, in order, as far as they would go on by
    // themselves.
    QStringList nextToStart() const;
    bool play();
    // Stops what plays and goes to target: the advance now, and the one the stop's end of
    // playback runs afterwards, each move on by one.
    void seekTo(qint32 target);
    void warnOutputUnavailable(const QString& reason);

    PlaybackPresenter presenter_;
    const PlayListModel& playList_;
    Player& player_;
    MessageBox& messages_;

    PlayState playState_ = PlayState::Stopped;
    // The pause toggle's side: true after a pause, until the next resume, Stop or Play.
    bool paused_ = false;
    qint32 currentTrack_ = -1;
    bool stopRequested_ = false;
    // One warning per command that starts playing when no audio output can be opened, not
    // one per file.
    bool outputWarningShown_ = false;
};

} // namespace sonavek
