#include "form/play_list_form.h"

#include "form/command_routes.h"
#include "form/control_inventory.h"
#include "form/file_menu.h"
#include "desktop/key_bindings.h"
#include "desktop/start_sys_info.h"
#include "services/hot_key_source.h"
#include "services/message_box.h"
#include "services/tray_icon.h"
#include "services/window_host.h"

#include <QDir>

namespace sonavek {

PlayListForm::PlayListForm(const FormServices& services, QObject* parent)
    : QObject(parent), services_(services),
      editor_(controls_, playList_, commonDialog_, services.fileDialog, services.messages,
              QDir::separator()),
      storage_(controls_, playList_, commonDialog_, services.fileDialog, services.messages),
      tray_(controls_, playList_, services.tray, services.window, services.messages),
      sequencer_(controls_, playList_, services.player, services.messages,
                 [this] { tray_.HideToTray(); }),
      volume_(controls_, slider_, playList_, services.mixer, services.messages),
      links_(services.shell, services.messages) {
    for (const ControlSpec& spec : controlInventory())
        controls_.add(spec.name, {spec.caption, spec.enabled, spec.visible});
    buildHandlers();
    connect(&slider_, &SliderModel::valueChanged, this, [this] { volume_.Slider1_Change(); });
    connect(&services.tray, &TrayIcon::mouseMessage, this,
            [this](int code) { tray_.PicHook_MouseMove(code); });
    connect(&services.hotKeys, &HotKeySource::keyReleased, this, &PlayListForm::WinHook1_KeyUpHook);
}

void PlayListForm::buildHandlers() {
    auto forward = [this](const char* target) {
        return [this, target] { run(QLatin1String(target)); };
    };
    auto close = [this] { services_.window.requestClose(); };
    handlers_ = {
        // Play list editing.
        {QStringLiteral("Command1_Click"), [this] { editor_.Command1_Click(); }},
        {QStringLiteral("Command4_Click"), [this] { editor_.Command4_Click(); }},
        {QStringLiteral("MoveUpMenu_Click"), [this] { editor_.MoveUpMenu_Click(); }},
        {QStringLiteral("MoveDownMenu_Click"), [this] { editor_.MoveDownMenu_Click(); }},
        {QStringLiteral("NewMenu_Click"), [this] { editor_.NewMenu_Click(); }},
        {QStringLiteral("PlayList_Click"), [this] { editor_.PlayList_Click(); }},
        {QStringLiteral("AddMenu_Click"), forward("Command1_Click")},
        {QStringLiteral("AddTray_Click"), forward("Command1_Click")},
        {QStringLiteral("RemoveMenu_Click"), forward("Command4_Click")},
        // Play-list files.
        {QStringLiteral("SavePlayListMenu_Click"), [this] { storage_.SavePlayListMenu_Click(); }},
        {QStringLiteral("LoadPlayListMenu_Click"), [this] { storage_.LoadPlayListMenu_Click(); }},
        {QStringLiteral("SaveTray_Click"), forward("SavePlayListMenu_Click")},
        {QStringLiteral("LoadTray_Click"), forward("LoadPlayListMenu_Click")},
        // Playback.
        {QStringLiteral("Command2_Click"), [this] { sequencer_.Command2_Click(); }},
        {QStringLiteral("Command7_Click"), [this] { sequencer_.Command7_Click(); }},
        {QStringLiteral("PauseMenu2_Click"), [this] { sequencer_.PauseMenu2_Click(); }},
        {QStringLiteral("nextmenu_Click"), [this] { sequencer_.nextmenu_Click(); }},
        {QStringLiteral("prevmenu_Click"), [this] { sequencer_.prevmenu_Click(); }},
        {QStringLiteral("playfromcurrentmenu_Click"),
         [this] { sequencer_.playfromcurrentmenu_Click(); }},
        {QStringLiteral("playmenu2_Click"), forward("Command2_Click")},
        {QStringLiteral("PlayTray_Click"), forward("Command2_Click")},
        {QStringLiteral("Command3_Click"), forward("PauseMenu2_Click")},
        {QStringLiteral("PauseTray_Click"), forward("PauseMenu2_Click")},
        {QStringLiteral("NextTray_Click"), forward("nextmenu_Click")},
        {QStringLiteral("PrevTray_Click"), forward("prevmenu_Click")},
        {QStringLiteral("PlayCurrentTray_Click"), forward("playfromcurrentmenu_Click")},
        // Volume. The tray's toggle entry runs the same toggle as the button.
        {QStringLiteral("Command5_Click"), [this] { volume_.Command5_Click(); }},
        {QStringLiteral("MuteMenu_Click"), forward("Command5_Click")},
        {QStringLiteral("MutePopMenu_Click"), forward("Command5_Click")},
        // Tray.
        {QStringLiteral("MinTrayMenu_Click"), [this] { tray_.MinTrayMenu_Click(); }},
        {QStringLiteral("RestoreTray_Click"), [this] { tray_.RestoreTray_Click(); }},
        // Closing: every exit asks the window to close, which runs Form_Unload.
        {QStringLiteral("close"), close},
        {QStringLiteral("Command6_Click"), close},
        {QStringLiteral("ExitMenu2_Click"), close},
        {QStringLiteral("ExitTray_Click"), close},
        // Help, dialogs and links.
        {QStringLiteral("HotKeyMenu_Click"), [this] { HotKeyMenu_Click(); }},
        {QStringLiteral("MailMeMenu_Click"), [this] { links_.MailMeMenu_Click(); }},
        {QStringLiteral("VisitMeMenu_Click"), [this] { links_.VisitMeMenu_Click(); }},
        {QStringLiteral("Label8_Click"), [this] { links_.VisitMeMenu_Click(); }},
        {QStringLiteral("Label10_Click"), [this] { links_.MailMeMenu_Click(); }},
        {QStringLiteral("Image3_Click"), [this] { links_.MailMeMenu_Click(); }},
        {QStringLiteral("StartSysInfo"),
         [this] { StartSysInfo(services_.systemInfo, services_.messages); }},
        {QStringLiteral("AboutMenu_Click"), [this] { services_.window.showAbout(); }},
        {QStringLiteral("AboutTray_Click"), [this] { services_.window.showAbout(); }},
        {QStringLiteral("DisclaimerMenu_Click"), [this] { services_.window.showDisclaimer(); }},
    };
}

void PlayListForm::Form_Load(const std::function<void()>& windowSteps) {
    slider_.setRange(0, 100);
    controls_.setCaption(QStringLiteral("PauseMenu2"), QStringLiteral("Pa&use\tP"));
    controls_.setCaption(QStringLiteral("PrevMenu"), QStringLiteral("Seek Pre&vious\t-"));
    controls_.setCaption(QStringLiteral("NextMenu"), QStringLiteral("Seek &Next\t+"));
    controls_.setCaption(QStringLiteral("MailMeMenu"),
                         QStringLiteral("&Mail Brumo Roridozerer\tM"));
    controls_.setCaption(QStringLiteral("DisclaimerMenu"), QStringLiteral("&Disclaimer\tD"));
    controls_.setCaption(QStringLiteral("AboutMenu"), QStringLiteral("&About\tA"));
    if (windowSteps)
        windowSteps();
    sequencer_.reset();
    controls_.setEnabled(QStringLiteral("PauseTray"), false);
    volume_.InitVolumeControl();
    startHotKeys();
}

void PlayListForm::startHotKeys() {
    HotKeySource& keys = services_.hotKeys;
    if (!keys.isSupported()) {
        services_.messages.show(
            QStringLiteral("Desktop-wide hot keys need an X11 session, and this session has "
                           "none, so the Ctrl+Alt hot keys are off. The window's own keys and "
                           "menus still work."),
            MessageStyle::IconInformation);
        return;
    }
    const QStringList refused = keys.start();
    if (!refused.isEmpty())
        services_.messages.show(QStringLiteral("Another program already uses these hot keys, "
                                               "so Sonavek cannot: %1. The other hot keys work.")
                                    .arg(refused.join(QStringLiteral(", "))),
                                MessageStyle::IconWarning);
}

bool PlayListForm::run(const QString& handlerName) {
    auto it = handlers_.constFind(handlerName);
    if (it == handlers_.constEnd())
        return false;
    (*it)();
    return true;
}

bool PlayListForm::trigger(const QString& entryName) {
    if (controls_.contains(entryName) && !controls_.isEnabled(entryName))
        return false;
    return run(handlerForEntry(entryName));
}

void PlayListForm::menuOpening(const QString& menuName) {
    if (menuName == MenuName::File)
        filemenu2_Click(controls_, playList_);
    else if (menuName == MenuName::Tray)
        tray_.TrayPopupMain_Click();
}

void PlayListForm::Toolbar1_ButtonClick(const QString& key) {
    run(handlerForToolbarKey(key));
}

void PlayListForm::Form_Unload(bool& cancel) {
    if (storage_.PlayListChanged()) {
        const MessageAnswer answer = services_.messages.show(
            QStringLiteral("Do you wish to save your current playlist configuration before "
                           "exiting?"),
            MessageStyle::YesNoCancel | MessageStyle::IconQuestion | MessageStyle::SetForeground);
        if (answer == MessageAnswer::Cancel) {
            cancel = true;
            return;
        }
        // A save that failed keeps the window open, or the list would be lost; a cancelled
        // save dialog still closes.
        if (answer == MessageAnswer::Yes &&
            storage_.SavePlayListMenu_Click() == SaveOutcome::Failed) {
            cancel = true;
            return;
        }
    }
    tray_.RemoveTrayIcon();
}

void PlayListForm::Form_KeyPress(int keyAscii) {
    run(keyPreviewAction(keyAscii));
}

void PlayListForm::WinHook1_KeyUpHook(int keyCode) {
    run(hotKeyAction(keyCode));
}

void PlayListForm::HotKeyMenu_Click() {
    services_.messages.show(hotKeyHelpText(),
                            MessageStyle::SetForeground | MessageStyle::IconInformation,
                            QStringLiteral("Hot Keys..."));
}

} // namespace sonavek
