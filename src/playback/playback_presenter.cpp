/*
 * Turns each step of the sequencer's play, stop, pause and seek into caption and enabled-flag
 * changes on the shared ControlState. Four static functions give the captions for a play state or
 * pause side: the menu forms with an ampersand before the access key, the tray forms without. The
 * other methods apply them. One user action may run several of these methods, as play runs
 * playStarting and then playStarted, so for a control both touch, the later call's table wins.
 */
#include "playback/playback_presenter.h"

#include "controls/control_state.h"

namespace sonavek {

using C = Control;

// Anything but Stopped offers &Stop, so a run halted on an unplayable file still offers Stop.
QString PlaybackPresenter::playCaption(PlayState state) {
    return state == PlayState::Stopped ? QStringLiteral("&Play") : QStringLiteral("&Stop");
}

QString PlaybackPresenter::trayPlayCaption(PlayState state) {
    return state == PlayState::Stopped ? QStringLiteral("Play") : QStringLiteral("Stop");
}

// The access key of Pa&use is u, not P.
QString PlaybackPresenter::pauseCaption(bool paused) {
    return paused ? QStringLiteral("&Resume") : QStringLiteral("Pa&use");
}

QString PlaybackPresenter::trayPauseCaption(bool paused) {
    return paused ? QStringLiteral("Resume") : QStringLiteral("Pause");
}

void PlaybackPresenter::playStarting(PlayState state) {
    controls_.setCaption(C::Command2, playCaption(state));
    controls_.setCaption(C::playmenu2, playCaption(state));
    controls_.setCaption(C::PlayTray, trayPlayCaption(state));
    // Resets the pause captions before the pause entries are enabled, so a fresh play offers
    // Pause.
    pauseOffered();
    controls_.setEnabled(
        {C::PauseMenu2, C::PauseTray, C::NextMenu, C::NextTray, C::PrevTray, C::PrevMenu}, true);
}

void PlaybackPresenter::playStarted() {
    controls_.setEnabled({C::Command1, C::AddMenu, C::AddTray, C::RemoveMenu}, false);
    controls_.setEnabled({C::NextTray, C::PrevTray}, true);
}

void PlaybackPresenter::stopping(PlayState state) {
    controls_.setEnabled(
        {C::PrevTray, C::PrevMenu, C::NextTray, C::NextMenu, C::PauseMenu2, C::PauseTray}, false);
    // stopping and playingFromSelected are the only methods here that change playfromcurrentmenu:
    // playingFromSelected disables it, and stopping enables it again.
    controls_.setCaption(C::Command2, playCaption(state));
    controls_.setCaption(C::playmenu2, playCaption(state));
    controls_.setCaption(C::PlayTray, trayPlayCaption(state));
    controls_.setEnabled({C::playfromcurrentmenu, C::PlayCurrentTray, C::Command1, C::Command2,
                          C::AddMenu, C::AddTray, C::RemoveMenu},
                         true);
}

void PlaybackPresenter::stopCompleted(PlayState state) {
    controls_.setCaption(C::Command2, playCaption(state));
    // Unlike stopping, this also enables Command4, and it leaves the add and remove entries as
    // stopping set them.
    controls_.setEnabled({C::Command1, C::Command4}, true);
    controls_.setCaption(C::playmenu2, playCaption(state));
    controls_.setCaption(C::PlayTray, trayPlayCaption(state));
}

void PlaybackPresenter::listEnded(PlayState state) {
    controls_.setEnabled({C::Command1, C::Command4}, true);
    // Uses the same enables as stopCompleted, then disables pause and seeks before the captions
    // change.
    pauseAndSeekEnded();
    controls_.setCaption(C::Command2, playCaption(state));
    controls_.setCaption(C::PlayTray, trayPlayCaption(state));
    controls_.setCaption(C::playmenu2, playCaption(state));
}

void PlaybackPresenter::playingFromSelected(PlayState state) {
    // The tray's Play entry keeps its caption: this road never passes the tray.
    controls_.setCaption(C::Command2, playCaption(state));
    controls_.setCaption(C::playmenu2, playCaption(state));
    controls_.setEnabled({C::Command1, C::Command4}, false);
    controls_.setEnabled(C::PauseMenu2, true);
    // Stays disabled until stopping enables it again.
    controls_.setEnabled(C::playfromcurrentmenu, false);
    controls_.setEnabled({C::NextMenu, C::PrevMenu, C::PrevTray, C::NextTray}, true);
}

void PlaybackPresenter::pauseToggled(bool paused) {
    controls_.setCaption(C::PauseMenu2, pauseCaption(paused));
    controls_.setCaption(C::PauseTray, trayPauseCaption(paused));
    // Command3 takes the menu form with its ampersand, while the tray gets the plain form.
    controls_.setCaption(C::Command3, pauseCaption(paused));
}

void PlaybackPresenter::pauseOffered() {
    // Only here does the menu caption get a tab and P, which a Qt menu shows as a shortcut column.
    // pauseToggled later sets &Resume or Pa&use without it, so the hint shows only until the first
    // toggle.
    controls_.setCaption(C::PauseMenu2, pauseCaption(false) + QStringLiteral("\tP"));
    controls_.setCaption(C::PauseTray, trayPauseCaption(false));
    controls_.setCaption(C::Command3, pauseCaption(false));
}

void PlaybackPresenter::pauseAndSeekEnded() {
    // Only enabled flags change; the pause captions stay, so a paused entry still reads Resume
    // until pauseOffered runs.
    controls_.setEnabled(
        {C::PauseMenu2, C::PauseTray, C::PrevTray, C::PrevMenu, C::NextTray, C::NextMenu}, false);
}

} // namespace sonavek
