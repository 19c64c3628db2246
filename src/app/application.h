#pragma once

#include "platform/qt/run_only_settings.h"

#include <QObject>
#include <memory>

namespace sonavek {

class FileDialog;
class HotKeySource;
class MainWindow;
class MessageBox;
class Mixer;
class Player;
class PlayListForm;
class QtTrayIcon;
class ShellLauncher;
class SystemInfoLauncher;

// The running program: the real services, the main window and its logic, wired together.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // Start-up: creates and loads the main window (any start-up warning shows before it does),
    // then shows it with its caption.
    void Main();

    MainWindow& window() { return *window_; }
    PlayListForm& form() { return *form_; }
    QtTrayIcon& trayIcon() { return *tray_; }
    Player& player() { return *player_; }

private:
    void endSession();
    void quitWhenNoWindowRemains();

    // First: the widgets made after it keep their settings for this run only.
    RunOnlySettings settings_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<MessageBox> messages_;
    std::unique_ptr<FileDialog> fileDialog_;
    std::unique_ptr<Player> player_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<QtTrayIcon> tray_;
    std::unique_ptr<HotKeySource> hotKeys_;
    std::unique_ptr<ShellLauncher> shell_;
    std::unique_ptr<SystemInfoLauncher> systemInfo_;
    std::unique_ptr<PlayListForm> form_;
    std::unique_ptr<QObject> mpris_; // the desktop's media controls
};

} // namespace sonavek
