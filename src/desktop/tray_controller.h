#pragma once

#include "services/tray_icon.h"

namespace sonavek {

class ControlState;
class MessageBox;
class PlayListModel;
class WindowHost;

// Hiding the main window into the tray icon and back, and the tray menu's enabled states.
class TrayController {
public:
    TrayController(ControlState& controls, const PlayListModel& playList, TrayIcon& tray,
                   WindowHost& window, MessageBox& messages);

    // Hides the window and its task-list entry, then adds the icon. Without a notification
    // area the window is minimised instead, so the user keeps a way back to it.
    void HideToTray();
    void RemoveTrayIcon();
    void minimizeToTray();
    void restore();
    // What the user did on the icon.
    void iconActivated(TrayActivation activation);
    // Runs as the tray menu opens, before its entries show.
    void menuOpening();
    // A tray host came or went. Hidden into a tray that has gone, the window comes back: it
    // would otherwise have no way back but a hot key.
    void trayAvailabilityChanged();

private:
    ControlState& controls_;
    const PlayListModel& playList_;
    TrayIcon& tray_;
    WindowHost& window_;
    MessageBox& messages_;
    bool noTrayReported_ = false;
};

} // namespace sonavek
