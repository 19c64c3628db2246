#include "playback/sequencer.h"

#include "playlist/path_parts.h"
#include "playlist/play_list_model.h"
#include "services/message_box.h"
#include "services/player.h"

namespace sonavek {

Sequencer::Sequencer(ControlState& controls, const PlayListModel& playList, Player& player,
                     MessageBox& messages, QObject* parent)
    : QObject(parent), presenter_(controls), playList_(playList), player_(player),
      messages_(messages) {
    connect(&player_, &Player::outputUnavailable, this, &Sequencer::warnOutputUnavailable);
}

void Sequencer::reset() {
    stopRequested_ = false;
    currentTrack_ = -1;
}

namespace {
bool isPlayable(const QString& path) {
    const QString extension = ParsePathParts(path, PathPart::Extension).toLower();
    return extension == QLatin1String(".mp3") || extension == QLatin1String(".mp2");
}
} // namespace

void Sequencer::MP3PlayList() {
    advance(true);
}

void Sequencer::advance(bool playbackMayRun) {
    ++currentTrack_;
    if (currentTrack_ == playList_.count()) {
        // The list has ended. A command that gets here (playing on from the last entry) leaves
        // that entry playing, and its end must stop rather than start the list again. Reached
        // from a playback's end, nothing plays: a stop asked for now would be completed by the
        // end of whatever plays next, a seek's among them.
        stopRequested_ = playbackMayRun;
        currentTrack_ = -1;
        playState_ = PlayState::Stopped;
        presenter_.listEnded(playState_);
        emit changed();
        return;
    }
    // An index outside the list reads as the empty text, which has no extension.
    const QString path = playList_.text(currentTrack_);
    if (!isPlayable(path)) {
        emit changed();
        return; // halted: nothing starts, and no end of playback will follow
    }
    player_.load(path);
    player_.start();
    // A file started afresh plays unpaused (a seek or a play from the selected entry while
    // paused): the toggle offers Pause again.
    if (paused_) {
        paused_ = false;
        presenter_.pauseOffered();
    }
    emit changed();
}

void Sequencer::playbackEnded() {
    if (stopRequested_) {
        stopRequested_ = false;
        playState_ = PlayState::Stopped;
        presenter_.stopCompleted(playState_);
        currentTrack_ = -1;
        presenter_.pauseAndSeekEnded();
        emit changed();
        return;
    }
    advance(false);
}

QStringList Sequencer::nextToStart() const {
    // The end of this playback completes a stop, or the list ends with it.
    if (stopRequested_)
        return {};
    // Entries that turn out not to open end at once and the advance goes on past them, so the
    // player is offered every entry up to one that halts the list: it plays on with the first
    // that opens.
    QStringList paths;
    for (qint32 entry = currentTrack_ + 1; entry < playList_.count(); ++entry) {
        const QString path = playList_.text(entry);
        if (!isPlayable(path))
            break;
        paths << path;
    }
    return paths;
}

void Sequencer::playbackEndingSoon() {
    const QStringList next = nextToStart();
    if (!next.isEmpty())
        player_.queueNext(next);
}

bool Sequencer::togglePlayStop() {
    if (playState_ == PlayState::Stopped)
        return play();
    stop();
    return false;
}

bool Sequencer::play() {
    if (playList_.count() == 0) {
        messages_.show(
            QStringLiteral("You must have at least one MP3 file in the list in order to play."));
        return false;
    }
    outputWarningShown_ = false;
    playState_ = PlayState::Playing;
    // Nothing plays while stopped, so the player is not paused either.
    paused_ = false;
    currentTrack_ = -1;
    stopRequested_ = false;
    presenter_.playStarting(playState_);
    MP3PlayList();
    presenter_.playStarted();
    return true;
}

void Sequencer::stop() {
    // The flag is set after the stop call: its end of playback arrives later, through the
    // event loop, and must find the flag set.
    player_.stop(); // a stopped player is no longer paused
    stopRequested_ = true;
    currentTrack_ = -1;
    playState_ = PlayState::Stopped;
    paused_ = false;
    presenter_.stopping(playState_);
    presenter_.pauseOffered();
    emit changed();
}

void Sequencer::togglePause() {
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("No files are currently loaded or playing."));
        return;
    }
    // The player toggles whatever it does; the captions follow the toggle's own side.
    player_.pauseToggle();
    paused_ = !paused_;
    presenter_.pauseToggled(paused_);
    emit changed();
}

void Sequencer::seekTo(qint32 target) {
    player_.stop();
    // Two advances follow the stop: the one below, which starts target - 1 (nothing, when
    // that is before the first entry), and the one the stop's end of playback runs, which
    // moves on to target and replaces what the first started.
    constexpr qint32 advancesPerSeek = 2;
    currentTrack_ = target - advancesPerSeek;
    MP3PlayList();
}

void Sequencer::seekNext() {
    if (currentTrack_ + 1 == playList_.count()) {
        messages_.show(QStringLiteral("The current file is the last file in your list."));
        return;
    }
    seekTo(currentTrack_ + 1);
}

void Sequencer::seekPrevious() {
    if (currentTrack_ < 1) {
        messages_.show(QStringLiteral("You are currently playing the first file, and therefore "
                                      "cannot seek to the previous file."));
        return;
    }
    seekTo(currentTrack_ - 1);
}

void Sequencer::playFromSelected() {
    outputWarningShown_ = false;
    const int focus = playList_.listIndex();
    if (focus != -1)
        currentTrack_ = focus - 1;
    // No stop first: loading the new file replaces what plays.
    MP3PlayList();
    playState_ = PlayState::Playing;
    presenter_.playingFromSelected(playState_);
    emit changed();
}

void Sequencer::warnOutputUnavailable(const QString& reason) {
    if (outputWarningShown_)
        return;
    outputWarningShown_ = true;
    messages_.show(reason, MessageStyle::warning());
}

} // namespace sonavek
