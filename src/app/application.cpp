#include "app/application.h"

#include "app/main_window.h"
#include "app/pixmap_cache.h"
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "form/play_list_form.h"
#include "platform/audio/create_player.h"
#include "platform/dbus/create_media_controls.h"
#include "platform/hotkeys/create_hot_key_source.h"
#include "platform/memory/heap_settings.h"
#include "platform/mixer/create_system_mixer.h"
#include "platform/qt/create_file_dialog.h"
#include "platform/qt/create_message_box.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/create_system_info_launcher.h"

#include <QApplication>

namespace sonavek {

Application::Application() : window_(std::make_unique<MainWindow>()) {
    // The program runs for hours: its heap must not grow by the holes large blocks leave.
    keepLargeBlocksOutOfTheHeap();
    keepNoPixmapCache();
    // Boxes centre on the window while it shows; hidden in the tray, they stand alone.
    auto owner = [this]() -> QWidget* { return window_->isVisible() ? window_.get() : nullptr; };
    messages_ = createMessageBox(owner);
    fileDialog_ = createFileDialog(owner);
    player_ = createPlayer();
    mixer_ = createSystemMixer();
    tray_ = std::make_unique<QtTrayIcon>(window_->windowIcon());
    hotKeys_ = createHotKeySource();
    shell_ = createShellLauncher();
    systemInfo_ = createSystemInfoLauncher();

    form_ = std::make_unique<PlayListForm>(FormServices{*messages_, *fileDialog_, *player_, *mixer_,
                                                        *tray_, *window_, *hotKeys_, *shell_,
                                                        *systemInfo_});
    window_->attach(*form_, AboutActions{
                                [this] { form_->Label8_Click(); },
                                [this] { form_->Label10_Click(); },
                                [this] { form_->Image3_Click(); },
                                [this] { form_->StartSysInfo(); },
                            });
    tray_->setMenu(window_->menu(Control::TrayPopupMain));
    connect(window_.get(), &MainWindow::closed, this, &Application::endSession);
    mpris_ = createMediaControls(form_->media());

    // The window hides into the tray while message boxes come and go: closing the last
    // visible box must not end the program. It ends when its own windows have closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
    mpris_.reset();
    form_.reset(); // the logic goes before the services it uses
}

void Application::Main() {
    form_->Form_Load([this] { window_->loadWindowSteps(); });
    window_->showWindow();
    form_->controls().setCaption(Control::PlayListForm, QStringLiteral("Brumo Sonavek"));
}

void Application::endSession() {
    // Playback, the hot keys and the tray icon go with the main window. The player stays
    // alive (the logic still holds it) but is cut off from the logic and silenced; the key
    // watcher goes, so its grabs are given back to the desktop at once.
    player_->disconnect();
    player_->stop();
    hotKeys_.reset();
    mpris_.reset(); // the desktop's media controls no longer list the player
    tray_->remove();
    quitWhenNoWindowRemains();
}

void Application::quitWhenNoWindowRemains() {
    // An open About or Disclaimer dialog outlives the main window; the program ends with the
    // last of them.
    const ModelessDialogs* dialogs = window_->dialogs();
    for (QWidget* dialog :
         {static_cast<QWidget*>(dialogs->about()), static_cast<QWidget*>(dialogs->disclaimer())}) {
        if (dialog && dialog->isVisible()) {
            connect(dialog, &QObject::destroyed, this, &Application::quitWhenNoWindowRemains,
                    Qt::QueuedConnection);
            return;
        }
    }
    QCoreApplication::quit();
}

} // namespace sonavek
