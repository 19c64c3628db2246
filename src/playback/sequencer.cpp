#include "playback/sequencer.h"

#include "controls/control_state.h"
#include "services/message_box.h"
#include "services/player.h"
#include "playlist/path_parts.h"
#include "playlist/play_list_model.h"

namespace sonavek {

namespace {
const QString PlayCaption = QStringLiteral("&Play");
const QString StopCaption = QStringLiteral("&Stop");
const QString PauseCaption = QStringLiteral("Pa&use");
const QString PauseCaptionWithHint = QStringLiteral("Pa&use\tP");
const QString ResumeCaption = QStringLiteral("&Resume");
} // namespace

Sequencer::Sequencer(ControlState& controls, const PlayListModel& playList, Player& player,
                     MessageBox& messages, std::function<void()> hideToTray, QObject* parent)
    : QObject(parent), controls_(controls), playList_(playList), player_(player),
      messages_(messages), hideToTray_(std::move(hideToTray)) {
    connect(&player_, &Player::threadEnded, this, &Sequencer::Mp3Play1_ThreadEnded);
    connect(&player_, &Player::outputUnavailable, this, &Sequencer::warnOutputUnavailable);
}

void Sequencer::reset() {
    stopRequested_ = false;
    currentTrack_ = -1;
}

void Sequencer::setEnabled(std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names)
        controls_.setEnabled(QLatin1String(name), enabled);
}

void Sequencer::setCaption(const char* name, const QString& caption) {
    controls_.setCaption(QLatin1String(name), caption);
}

void Sequencer::MP3PlayList() {
    ++currentTrack_;
    if (currentTrack_ == playList_.count()) {
        // The list has ended.
        stopRequested_ = true;
        currentTrack_ = -1;
        setEnabled({"Command1", "Command4"}, true);
        setEnabled({"PauseMenu2", "PauseTray", "PrevTray", "PrevMenu", "NextTray", "NextMenu"},
                   false);
        setCaption("Command2", PlayCaption);
        setCaption("PlayTray", QStringLiteral("Play"));
        setCaption("playmenu2", PlayCaption);
        return;
    }
    // An index outside the list reads as the empty text, which has no extension.
    const QString path = playList_.text(currentTrack_);
    const QString extension = ParsePathParts(path, PathPart::Extension).toLower();
    if (extension != QLatin1String(".mp3") && extension != QLatin1String(".mp2"))
        return; // halted: nothing starts, and no end of track will follow
    player_.load(path);
    player_.start();
}

void Sequencer::applyStopCompleted() {
    setCaption("Command2", PlayCaption);
    setEnabled({"Command1", "Command4"}, true);
    setCaption("playmenu2", PlayCaption);
    setCaption("PlayTray", QStringLiteral("Play"));
    currentTrack_ = -1;
    setEnabled({"PauseMenu2", "PauseTray", "PrevTray", "PrevMenu", "NextTray", "NextMenu"}, false);
}

void Sequencer::Mp3Play1_ThreadEnded() {
    if (stopRequested_) {
        stopRequested_ = false;
        applyStopCompleted();
        return;
    }
    MP3PlayList();
}

void Sequencer::Command2_Click() {
    if (controls_.caption(QStringLiteral("Command2")) == PlayCaption)
        play();
    else
        stop();
}

void Sequencer::play() {
    if (playList_.count() == 0) {
        messages_.show(
            QStringLiteral("You must have at least one MP3 file in the list in order to play."),
            MessageStyle::Ok);
        return;
    }
    outputWarningShown_ = false;
    setCaption("Command2", StopCaption);
    setCaption("playmenu2", StopCaption);
    setCaption("PlayTray", QStringLiteral("Stop"));
    currentTrack_ = -1;
    stopRequested_ = false;
    setEnabled({"PauseMenu2", "PauseTray", "NextMenu", "NextTray", "PrevTray", "PrevMenu"}, true);
    MP3PlayList();
    setEnabled({"Command1", "AddMenu", "AddTray", "RemoveMenu"}, false);
    setEnabled({"NextTray", "PrevTray"}, true);
    hideToTray_();
}

void Sequencer::Command7_Click() {
    stop();
}

void Sequencer::stop() {
    // The flag is set after the stop call: its end of track arrives later, through the event
    // loop, and must find the flag set.
    player_.stop();
    stopRequested_ = true;
    currentTrack_ = -1;
    setEnabled({"PrevTray", "PrevMenu", "NextTray", "NextMenu", "PauseMenu2", "PauseTray"}, false);
    setCaption("Command2", PlayCaption);
    setCaption("playmenu2", PlayCaption);
    setCaption("PlayTray", QStringLiteral("Play"));
    setEnabled({"playfromcurrentmenu", "PlayCurrentTray", "Command1", "Command2", "AddMenu",
                "AddTray", "RemoveMenu"},
               true);
}

void Sequencer::PauseMenu2_Click() {
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("No files are currently loaded or playing."),
                       MessageStyle::Ok);
        return;
    }
    const QString caption = controls_.caption(QStringLiteral("PauseMenu2"));
    player_.pauseToggle();
    if (caption == PauseCaption || caption == PauseCaptionWithHint) {
        setCaption("PauseMenu2", ResumeCaption);
        setCaption("PauseTray", QStringLiteral("Resume"));
        setCaption("Command3", ResumeCaption);
    } else {
        setCaption("PauseMenu2", PauseCaption);
        setCaption("PauseTray", QStringLiteral("Pause"));
        setCaption("Command3", PauseCaption);
    }
}

// Both seeks stop the player and then advance once now and once more when the stop's end of
// track arrives: two advances in all, so the offsets are one less than the move.
void Sequencer::nextmenu_Click() {
    if (currentTrack_ + 1 == playList_.count()) {
        messages_.show(QStringLiteral("The current file is the last file in your list."),
                       MessageStyle::Ok);
        return;
    }
    player_.stop();
    currentTrack_ -= 1;
    MP3PlayList();
}

void Sequencer::prevmenu_Click() {
    if (currentTrack_ < 1) {
        messages_.show(QStringLiteral("You are currently playing the first file, and therefore "
                                      "cannot seek to the previous file."),
                       MessageStyle::Ok);
        return;
    }
    player_.stop();
    currentTrack_ -= 3;
    MP3PlayList();
}

void Sequencer::playfromcurrentmenu_Click() {
    const int focus = playList_.listIndex();
    if (focus != -1)
        currentTrack_ = focus - 1;
    // No stop first: loading the new file replaces what plays.
    MP3PlayList();
    setCaption("Command2", StopCaption);
    setCaption("playmenu2", StopCaption);
    setEnabled({"Command1", "Command4"}, false);
    setEnabled({"PauseMenu2"}, true);
    setEnabled({"playfromcurrentmenu"}, false);
    setEnabled({"NextMenu", "PrevMenu", "PrevTray", "NextTray"}, true);
}

void Sequencer::warnOutputUnavailable(const QString& reason) {
    if (outputWarningShown_)
        return;
    outputWarningShown_ = true;
    messages_.show(reason, MessageStyle::IconWarning);
}

} // namespace sonavek
