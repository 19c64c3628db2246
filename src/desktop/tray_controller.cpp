#include "desktop/tray_controller.h"

#include "controls/control_state.h"
#include "services/message_box.h"
#include "services/tray_icon.h"
#include "services/window_host.h"
#include "playlist/play_list_model.h"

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
                           MessageStyle::IconInformation);
        }
        return;
    }
    window_.hideWindow();
    window_.removeFromTaskList();
    tray_.add();
}

void TrayController::RemoveTrayIcon() {
    tray_.remove();
}

void TrayController::MinTrayMenu_Click() {
    HideToTray();
}

void TrayController::RestoreTray_Click() {
    RemoveTrayIcon();
    window_.showWindow();
}

void TrayController::PicHook_MouseMove(int code) {
    if (code == TrayMouse::RightButtonDown) {
        window_.popupTrayMenu();
    } else if (code == TrayMouse::LeftButtonDoubleClick) {
        window_.showWindow();
        RemoveTrayIcon();
    }
}

void TrayController::TrayPopupMain_Click() {
    const int count = playList_.count();
    if (count == 0) {
        for (const char* name : {"PlayTray", "SaveTray", "PlayCurrentTray", "NextMenu", "PrevMenu",
                                 "NextTray", "PrevTray"})
            controls_.setEnabled(QLatin1String(name), false);
        return;
    }
    controls_.setEnabled(QStringLiteral("PlayTray"), true);
    controls_.setEnabled(QStringLiteral("SaveTray"), true);
    const bool canSeek = count >= 2;
    for (const char* name : {"NextMenu", "PrevMenu", "NextTray", "PrevTray"})
        controls_.setEnabled(QLatin1String(name), canSeek);
    controls_.setEnabled(QStringLiteral("PlayCurrentTray"), playList_.selectedRows().size() == 1);
}

} // namespace sonavek
