#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace sonavek {

class ControlState;
class MessageBox;
class Player;
class PlayListModel;

// Plays the list one file after another through the player, and keeps the play-related
// captions and enabled flags in step. It has no timer and no thread: user commands and the
// player's threadEnded() drive every step. Two states live only in captions: Command2's
// ("&Play" means stopped) and PauseMenu2's ("Pa&use" means not paused).
class Sequencer : public QObject {
    Q_OBJECT
public:
    Sequencer(ControlState& controls, const PlayListModel& playList, Player& player,
              MessageBox& messages, std::function<void()> hideToTray, QObject* parent = nullptr);

    // Start values, set while the window loads.
    void reset();

    void Command2_Click();            // Play, or Stop while playing
    void Command7_Click();            // Stop
    void PauseMenu2_Click();          // Pause / Resume
    void nextmenu_Click();            // Seek Next
    void prevmenu_Click();            // Seek Previous
    void playfromcurrentmenu_Click(); // Play from the focus entry
    void Mp3Play1_ThreadEnded();
    // Moves to the next entry and starts it if it is an MP3 or MP2 file.
    void MP3PlayList();

    qint32 CurrentTrack() const { return currentTrack_; }
    bool StopRequested() const { return stopRequested_; }

private:
    void play();
    void stop();
    void setEnabled(std::initializer_list<const char*> names, bool enabled);
    void setCaption(const char* name, const QString& caption);
    void applyStopCompleted();
    void warnOutputUnavailable(const QString& reason);

    ControlState& controls_;
    const PlayListModel& playList_;
    Player& player_;
    MessageBox& messages_;
    std::function<void()> hideToTray_;
    qint32 currentTrack_ = -1;
    bool stopRequested_ = false;
    // One warning per Play when no audio output can be opened, not one per file.
    bool outputWarningShown_ = false;
};

} // namespace sonavek
