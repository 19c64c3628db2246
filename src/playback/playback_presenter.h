#pragma once

#include "playback/play_state.h"

#include <QString>

namespace sonavek {

class ControlState;

// The play-related captions and enabled flags, as the sequencer's state shows them. Each
// call applies one table of changes, in its order.
class PlaybackPresenter {
public:
    explicit PlaybackPresenter(ControlState& controls) : controls_(controls) {}

    // Play, before the first file starts: the Play entries offer Stop, the pause entries
    // Pause, and pause and the seeks are enabled.
    void playStarting(PlayState state);
    // Play, once the first file has started: no adding or removing while the list plays.
    void playStarted();
    // Stop, as asked for: the Play entries offer Play again, and adding is allowed.
    void stopping(PlayState state);
    // The stop has come to its end: the Play entries offer Play, adding and removing are
    // allowed again. pauseAndSeekEnded() follows.
    void stopCompleted(PlayState state);
    // Nothing plays that could be paused or sought in.
    void pauseAndSeekEnded();
    // The last file has ended.
    void listEnded(PlayState state);
    // Playing from the selected file (the window stays as it is).
    void playingFromSelected(PlayState state);
    // The pause toggle's side: paused offers Resume.
    void pauseToggled(bool paused);
    // Stop and Play: the pause entries offer Pause again, the menu's with its start-up key
    // hint.
    void pauseOffered();

    static QString playCaption(PlayState state);     // Command2 and the File menu's Play
    static QString trayPlayCaption(PlayState state); // the tray menu's Play
    static QString pauseCaption(bool paused);        // PauseMenu2 and Command3
    static QString trayPauseCaption(bool paused);    // the tray menu's Pause

private:
    ControlState& controls_;
};

} // namespace sonavek
