#pragma once

#include "controls/control_state.h"
#include "desktop/shell_links.h"
#include "desktop/tray_controller.h"
#include "services/file_dialog.h"
#include "playback/sequencer.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_model.h"
#include "playlist/play_list_storage.h"
#include "volume/slider_model.h"
#include "volume/volume_controller.h"

#include <QHash>
#include <QObject>
#include <functional>

namespace sonavek {

class HotKeySource;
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
// mirrors controls(), playList() and slider(), and forwards each user action here by name.
class PlayListForm : public QObject {
    Q_OBJECT
public:
    explicit PlayListForm(const FormServices& services, QObject* parent = nullptr);

    ControlState& controls() { return controls_; }
    PlayListModel& playList() { return playList_; }
    SliderModel& slider() { return slider_; }
    CommonDialogSettings& commonDialog() { return commonDialog_; }
    const Sequencer& sequencer() const { return sequencer_; }
    const PlayListStorage& storage() const { return storage_; }
    const VolumeController& volume() const { return volume_; }

    // Prepares the controls before the window first shows. windowSteps runs where the window
    // sets up its toolbar and pictures.
    void Form_Load(const std::function<void()>& windowSteps = {});

    // A button, menu entry or tray entry was chosen. Runs its handler unless the entry is
    // disabled; a separator runs nothing. Returns whether a handler ran.
    bool trigger(const QString& entryName);
    // A menu is about to open: the File menu and the tray menu update their entries.
    void menuOpening(const QString& menuName);
    void Toolbar1_ButtonClick(const QString& key);
    // Runs a handler by its name (e.g. "Command2_Click"); false when there is none.
    bool run(const QString& handlerName);

    // The window is about to close. Sets cancel to keep it open.
    void Form_Unload(bool& cancel);
    // A character typed in the window, before the focused control gets it.
    void Form_KeyPress(int keyAscii);
    // A desktop-wide Ctrl+Alt key was released.
    void WinHook1_KeyUpHook(int keyCode);
    void HotKeyMenu_Click();

private:
    void buildHandlers();
    void startHotKeys();

    FormServices services_;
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
    QHash<QString, std::function<void()>> handlers_;
};

} // namespace sonavek
