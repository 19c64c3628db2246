#include "desktop/tray_controller.h"

#include "controls/control_state.h"
#include "playlist/play_list_model.h"
#include "services/message_box.h"
#include "services/tray_icon.h"
#include "services/window_host.h"

namespace sonavek {

TrayController::TrayController(ControlState& controls, const PlayListModel& playList,
                               TrayIcon& tray, WindowHost& window, MessageBox& messages)
    : controls_(controls), playList_(playList), tray_(tray), window_(window), messages_(messages) {}

void TrayController::HideToTray() {
    if (!tray_.isAvailable()) {
        // Hidden without an icon, the window could only come back by a hot key.
        window_.minimizeWindow();
        if (!noTrayReported_) {
            noTrayReported_ = true;
            messages_.show(QStringLiteral("This desktop has no notification area for the tray "
                                          "icon, so Sonavek was minimized instead of hidden."),
                           MessageStyle::information());
        }
        return;
    }
    window_.hideWindow(); // a hidden window has no task-list entry either
    tray_.add();
}

void TrayController::RemoveTrayIcon() {
    tray_.remove();
}

void TrayController::minimizeToTray() {
    HideToTray();
}

// The user asked for the window, from the tray or from the program they work in (a hot key):
// it comes in front of that program.
void TrayController::restore() {
    RemoveTrayIcon();
    window_.takeForeground();
    window_.showWindow();
}

void TrayController::iconActivated(TrayActivation activation) {
    // A menu that is not in front takes no keys and stays open on a click elsewhere.
    if (activation == TrayActivation::Context) {
        window_.takeForeground();
        window_.popupTrayMenu();
    } else if (activation == TrayActivation::DoubleClick ||
               activation == TrayActivation::Activate) {
        window_.takeForeground();
        window_.showWindow();
        RemoveTrayIcon();
    }
}

void TrayController::trayAvailabilityChanged() {
    // Back where the user can reach it, but nobody asked for it: the program the user works in
    // keeps the foreground.
    if (tray_.isShown() && !tray_.isAvailable()) {
        RemoveTrayIcon();
        window_.showWindow();
    }
}

void TrayController::menuOpening() {
    using C = Control;
    const int count = playList_.count();
    if (count == 0) {
        controls_.setEnabled({C::PlayTray, C::SaveTray, C::PlayCurrentTray, C::NextMenu,
                              C::PrevMenu, C::NextTray, C::PrevTray},
                             false);
        return;
    }
    controls_.setEnabled({C::PlayTray, C::SaveTray}, true);
    controls_.setEnabled({C::NextMenu, C::PrevMenu, C::NextTray, C::PrevTray}, count >= 2);
    controls_.setEnabled(C::PlayCurrentTray, playList_.selectedRows().size() == 1);
}

} // namespace sonavek
