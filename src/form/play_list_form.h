#pragma once

#include "controls/control_state.h"
#include "desktop/foreground_message_box.h"
#include "desktop/media_session.h"
#include "desktop/shell_links.h"
#include "desktop/tray_controller.h"
#include "form/command_table.h"
#include "form/one_per_turn.h"
#include "playback/sequencer.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_model.h"
#include "playlist/play_list_storage.h"
#include "services/file_dialog.h"
#include "services/hot_key_source.h"
#include "volume/slider_model.h"
#include "volume/volume_controller.h"

#include <QObject>
#include <functional>

namespace sonavek {

class Mixer;
class MessageBox;
class Player;
class ShellLauncher;
class SystemInfoLauncher;
class TrayIcon;
class WindowHost;

// The outside services the main window's logic uses.
struct FormServices {
    MessageBox& messages;
    FileDialog& fileDialog;
    Player& player;
    Mixer& mixer;
    TrayIcon& tray;
    WindowHost& window;
    HotKeySource& hotKeys;
    ShellLauncher& shell;
    SystemInfoLauncher& systemInfo;
};

// The main window's state and every one of its handlers, apart from any widget: the window
// mirrors controls(), playList() and slider(), and hands each user action here as the
// control it came from.
class PlayListForm : public QObject {
    Q_OBJECT
public:
    explicit PlayListForm(const FormServices& services, QObject* parent = nullptr);

    ControlState& controls() { return controls_; }
    const ControlState& controls() const { return controls_; }
    PlayListModel& playList() { return playList_; }
    SliderModel& slider() { return slider_; }
    CommonDialogSettings& commonDialog() { return commonDialog_; }
    const Sequencer& sequencer() const { return sequencer_; }
    const PlayListStorage& storage() const { return storage_; }
    const VolumeController& volume() const { return volume_; }
    // The player as the desktop's media controls see and drive it.
    MediaSession& media() { return media_; }

    // Prepares the controls before the window first shows. windowSteps runs where the window
    // sets up its toolbar and pictures.
    void Form_Load(const std::function<void()>& windowSteps = {});

    // A button, menu entry or tray entry was chosen. Runs its handler unless the entry is
    // disabled or runs nothing (a separator, a menu). Returns whether a handler ran.
    bool choose(Control control);
    // Runs a control's operation, its own handler or the one the command table says it runs
    // as, whatever its enabled flag: the toolbar and the keys reach their operations this way.
    // Returns whether the control has an operation.
    bool run(Control control);
    // A menu is about to open: the File menu and the tray menu update their entries.
    void menuOpening(Control menu);
    void Toolbar1_ButtonClick(ToolbarButton button);

    // The window is about to close. Sets cancel to keep it open.
    void Form_Unload(bool& cancel);
    // A character typed in the window, before the focused control gets it.
    void Form_KeyPress(QChar key);
    // A desktop-wide Ctrl+Alt key was released. Releases from the key watcher come here one
    // per turn of the event loop, in one queue with the media controls' commands (see
    // OnePerTurn).
    void WinHook1_KeyUpHook(HotKey key);
    // A click in the list, or the selection moved with the keys.
    void PlayList_Click();
    // The slider was moved, by the user or to show the mixer's level.
    void Slider1_Change();
    // What the user did on the tray icon.
    void PicHook_MouseMove(TrayActivation activation);
    // The player's reports: a playback ended; the playing file has little left to play.
    void Mp3Play1_ThreadEnded();
    void Mp3Play1_EndingSoon();

    // The operations, by the control each belongs to. The other buttons and entries run one
    // of these: the command table names which (Command3 and the tray's Pause run PauseMenu2's).
    // The buttons below the client area.
    void Command1_Click(); // Add
    void Command2_Click(); // Play, or Stop while playing
    void Command4_Click(); // Remove
    void Command5_Click(); // Mute / Un-Mute
    void Command6_Click(); // Exit
    void Command7_Click(); // Stop

    // The File menu.
    void filemenu2_Click();
    void NewMenu_Click();
    void LoadPlayListMenu_Click();
    void SavePlayListMenu_Click();
    void MoveUpMenu_Click();
    void MoveDownMenu_Click();
    void playfromcurrentmenu_Click();
    void PauseMenu2_Click();
    void prevmenu_Click();
    void nextmenu_Click();
    void MinTrayMenu_Click();

    // The Help menu.
    void HotKeyMenu_Click();
    void MailMeMenu_Click();
    void VisitMeMenu_Click();
    void DisclaimerMenu_Click();
    void AboutMenu_Click();

    // The tray menu.
    void TrayPopupMain_Click();
    void RestoreTray_Click();

    // The About dialog's links and its System Info button.
    void Label8_Click();
    void Label10_Click();
    void Image3_Click();
    void StartSysInfo();

private:
    void startHotKeys();
    void sayHotKeysOff();

    FormServices services_;
    // Every box of the logic goes through it, to come in front of other programs.
    ForegroundMessageBox messages_;
    ControlState controls_;
    PlayListModel playList_;
    SliderModel slider_;
    CommonDialogSettings commonDialog_;
    PlayListEditor editor_;
    PlayListStorage storage_;
    TrayController tray_;
    Sequencer sequencer_;
    VolumeController volume_;
    ShellLinks links_;
    MediaSession media_;
    // The commands from outside the window, desktop-wide keys and media controls: one per turn.
    OnePerTurn outsideCommands_;
};

} // namespace sonavek
