/*
 * Holds the main window's logic as a QObject that has no widget. It builds one helper per concern
 * (editing, storage, tray, playback sequencing, volume, links, media session) over the shared
 * control state and play list. Every choice reaches an operation through the command table's
 * member-function pointers, by way of run() or choose(). Desktop-wide keys and media-control
 * requests are queued through OnePerTurn rather than run at once. Closing asks whether to save a
 * changed list before the tray icon is removed.
 */
#include "form/play_list_form.h"

#include "desktop/key_bindings.h"
#include "desktop/start_sys_info.h"
#include "form/file_menu.h"
#include "services/message_box.h"
#include "services/player.h"
#include "services/tray_icon.h"
#include "services/window_host.h"

#include <QDir>
#include <iterator>

namespace sonavek {

// Each helper takes references to members declared above it in the class, so those are built
// first; reordering the fields would hand the helpers unbuilt members.
PlayListForm::PlayListForm(const FormServices& services, QObject* parent)
    : QObject(parent), services_(services), messages_(services.messages, services.window),
      editor_(controls_, playList_, commonDialog_, services.fileDialog, messages_),
      storage_(controls_, playList_, commonDialog_, services.fileDialog, messages_),
      tray_(controls_, playList_, services.tray, services.window, messages_),
      sequencer_(controls_, playList_, services.player, messages_),
      volume_(controls_, slider_, playList_, services.mixer, messages_),
      links_(services.shell, messages_), media_(controls_, playList_, sequencer_, services.player) {
    // Every control's caption, enabled and visible flags start from its row in the command table.
    for (const CommandRow& row : commandTable())
        controls_.reset(row.id, {row.caption, row.enabled, row.visible});
    connect(&slider_, &SliderModel::valueChanged, this, &PlayListForm::Slider1_Change);
    connect(&services.player, &Player::threadEnded, this, &PlayListForm::Mp3Play1_ThreadEnded);
    connect(&services.player, &Player::endingSoon, this, &PlayListForm::Mp3Play1_EndingSoon);
    connect(&services.tray, &TrayIcon::activated, this, &PlayListForm::PicHook_MouseMove);
    connect(&services.tray, &TrayIcon::availabilityChanged, this,
            [this] { tray_.trayAvailabilityChanged(); });
    // A key release does not run its command here: it waits in outsideCommands_ so it meets the
    // state left by earlier commands.
    connect(&services.hotKeys, &HotKeySource::keyReleased, this, [this](HotKey key) {
        outsideCommands_.post([this, key] { WinHook1_KeyUpHook(key); });
    });
    // The media controls' requests, in the same queue: each meets the state the commands
    // before it left.
    connect(&media_, &MediaSession::commandAsked, this, [this](MediaCommand command) {
        outsideCommands_.post([this, command] {
            // A command with no target control is dropped. run() ignores the target's enabled
            // flag.
            if (const std::optional<Control> target = media_.target(command))
                run(*target);
        });
    });
    // Restore and quit from the media controls reuse the tray entries' handlers, through the same
    // queue.
    connect(&media_, &MediaSession::raiseAsked, this,
            [this] { outsideCommands_.post([this] { run(Control::RestoreTray); }); });
    connect(&media_, &MediaSession::quitAsked, this,
            [this] { outsideCommands_.post([this] { run(Control::ExitTray); }); });
    // The desktop may turn the keys down long after start-up (the user answering its
    // question): said then, the same way as when the session has none.
    connect(&services.hotKeys, &HotKeySource::unavailable, this, [this] { sayHotKeysOff(); });
    connect(&services.hotKeys, &HotKeySource::refusedLater, this, [this](QList<HotKey> keys) {
        messages_.show(
            QStringLiteral("The desktop did not give Sonavek these hot keys: %1. The other hot "
                           "keys work.")
                .arg(hotKeyList(keys)),
            MessageStyle::warning());
    });
}

// Calling an empty std::function would throw std::bad_function_call, so windowSteps runs only when
// one is given.
void PlayListForm::Form_Load(const std::function<void()>& windowSteps) {
    slider_.setRange(0, 100);
    controls_.setCaption(Control::PauseMenu2, QStringLiteral("Pa&use\tP"));
    controls_.setCaption(Control::PrevMenu, QStringLiteral("Seek Pre&vious\t-"));
    controls_.setCaption(Control::NextMenu, QStringLiteral("Seek &Next\t+"));
    controls_.setCaption(Control::MailMeMenu, QStringLiteral("&Mail Brumo Roridozerer\tM"));
    controls_.setCaption(Control::DisclaimerMenu, QStringLiteral("&Disclaimer\tD"));
    controls_.setCaption(Control::AboutMenu, QStringLiteral("&About\tA"));
    if (windowSteps)
        windowSteps();
    sequencer_.reset();
    controls_.setEnabled(Control::PauseTray, false);
    volume_.InitVolumeControl();
    startHotKeys();
}

void PlayListForm::startHotKeys() {
    HotKeySource& keys = services_.hotKeys;
    // Without support, start() is never called, and the only result is the message.
    if (!keys.isSupported()) {
        sayHotKeysOff();
        return;
    }
    // start() returns the keys it could not take; an empty list means all were taken and nothing
    // is said.
    const QList<HotKey> refused = keys.start();
    if (refused.isEmpty())
        return;
    // When every key in AllHotKeys is refused, one message covers them all; otherwise the refused
    // keys are listed by name.
    if (refused.size() == qsizetype(std::size(AllHotKeys))) {
        messages_.show(
            QStringLiteral("Another program already uses all of Sonavek's hot keys, so none of "
                           "them works here. It may be another copy of Sonavek: when that copy "
                           "exits, this one takes the hot keys."),
            MessageStyle::warning());
        return;
    }
    messages_.show(QStringLiteral("Another program already uses these hot keys, "
                                  "so Sonavek cannot: %1. The other hot keys work.")
                       .arg(hotKeyList(refused)),
                   MessageStyle::warning());
}

void PlayListForm::sayHotKeysOff() {
    // The text depends on whether the same watcher also serves the media keys, since then both are
    // off.
    if (services_.hotKeys.watchesMediaKeysToo()) {
        messages_.show(
            QStringLiteral("The system-wide Ctrl+Alt hot keys and the keyboard's media keys are "
                           "off: the system does not let Sonavek watch the keyboard. The "
                           "window's own keys and menus still work."),
            MessageStyle::information());
        return;
    }
    messages_.show(
        QStringLiteral("The system-wide Ctrl+Alt hot keys are off: this desktop gives Sonavek "
                       "neither X11 key grabs nor global shortcuts. The desktop's media keys "
                       "still control playback through its media controls (MPRIS), and the "
                       "window's own keys and menus still work."),
        MessageStyle::information());
}

// A row's runs field wins over its own handler. For example, the tray's Play names Command2, so
// Command2_Click runs. A separator or menu row has neither and returns false.
bool PlayListForm::run(Control control) {
    const CommandRow& row = commandRow(control);
    const Handler handler = row.runs ? commandRow(*row.runs).handler : row.handler;
    if (!handler)
        return false;
    (this->*handler)();
    return true;
}

// Only the chosen control's own flag is checked, not that of the control it runs as.
bool PlayListForm::choose(Control control) {
    if (!controls_.isEnabled(control))
        return false;
    return run(control);
}

// Any other menu opening changes nothing.
void PlayListForm::menuOpening(Control menu) {
    if (menu == Control::filemenu2)
        filemenu2_Click();
    else if (menu == Control::TrayPopupMain)
        TrayPopupMain_Click();
}

// Gaps name no control and do nothing. A button runs its target even while that target is
// disabled.
void PlayListForm::Toolbar1_ButtonClick(ToolbarButton button) {
    if (const std::optional<Control> target = toolbarRow(button).runs)
        run(*target);
}

// The question comes only for a changed list. Answering No closes without saving, and a Yes whose
// save dialog is cancelled also closes.
void PlayListForm::Form_Unload(bool& cancel) {
    if (storage_.PlayListChanged()) {
        const MessageAnswer answer = messages_.show(
            QStringLiteral("Do you wish to save your current playlist configuration before "
                           "exiting?"),
            {MessageButtons::YesNoCancel, MessageIcon::Question, true});
        if (answer == MessageAnswer::Cancel) {
            cancel = true;
            return;
        }
        // A save that failed keeps the window open, or the list would be lost; a cancelled
        // save dialog still closes.
        if (answer == MessageAnswer::Yes && storage_.save() == SaveOutcome::Failed) {
            cancel = true;
            return;
        }
    }
    // The tray icon is removed only when the close goes ahead; every cancelled path returns above.
    tray_.RemoveTrayIcon();
}

void PlayListForm::Form_KeyPress(QChar key) {
    // Characters with no preview target are left alone here.
    if (const std::optional<Control> target = keyPreviewTarget(key))
        run(*target);
}

void PlayListForm::WinHook1_KeyUpHook(HotKey key) {
    // The key always maps to a control; if that control has no operation, run() just returns
    // false.
    run(hotKeyTarget(key));
}

void PlayListForm::PlayList_Click() {
    editor_.selectionChanged();
}

void PlayListForm::Slider1_Change() {
    volume_.levelChosen();
}

void PlayListForm::PicHook_MouseMove(TrayActivation activation) {
    tray_.iconActivated(activation);
}

void PlayListForm::Mp3Play1_ThreadEnded() {
    sequencer_.playbackEnded();
}

void PlayListForm::Mp3Play1_EndingSoon() {
    sequencer_.playbackEndingSoon();
}

void PlayListForm::Command1_Click() {
    editor_.addFiles();
}
void PlayListForm::Command2_Click() {
    // The window goes to the tray only when the toggle reports true.
    if (sequencer_.togglePlayStop())
        tray_.HideToTray();
}
void PlayListForm::Command4_Click() {
    editor_.removeSelected();
}
void PlayListForm::Command5_Click() {
    volume_.toggleMute();
}
// Every exit asks the window to close, which runs Form_Unload.
void PlayListForm::Command6_Click() {
    services_.window.requestClose();
}
void PlayListForm::Command7_Click() {
    sequencer_.stop();
}

void PlayListForm::filemenu2_Click() {
    enableFileMenu(controls_, playList_);
}
void PlayListForm::NewMenu_Click() {
    editor_.newList();
}
void PlayListForm::LoadPlayListMenu_Click() {
    storage_.load();
}
void PlayListForm::SavePlayListMenu_Click() {
    // The save's outcome is not checked here; only closing the window depends on it.
    storage_.save();
}
void PlayListForm::MoveUpMenu_Click() {
    editor_.moveUp();
}
void PlayListForm::MoveDownMenu_Click() {
    editor_.moveDown();
}
void PlayListForm::playfromcurrentmenu_Click() {
    sequencer_.playFromSelected();
}
void PlayListForm::PauseMenu2_Click() {
    sequencer_.togglePause();
}
void PlayListForm::prevmenu_Click() {
    sequencer_.seekPrevious();
}
void PlayListForm::nextmenu_Click() {
    sequencer_.seekNext();
}
void PlayListForm::MinTrayMenu_Click() {
    tray_.minimizeToTray();
}

void PlayListForm::HotKeyMenu_Click() {
    messages_.show(hotKeyHelpText(), {MessageButtons::Ok, MessageIcon::Information, true},
                   QStringLiteral("Hot Keys..."));
}
void PlayListForm::MailMeMenu_Click() {
    links_.mailMaker();
}
void PlayListForm::VisitMeMenu_Click() {
    links_.visitWebPage();
}
void PlayListForm::DisclaimerMenu_Click() {
    services_.window.showDisclaimer();
}
void PlayListForm::AboutMenu_Click() {
    services_.window.showAbout();
}

void PlayListForm::TrayPopupMain_Click() {
    tray_.menuOpening();
}
void PlayListForm::RestoreTray_Click() {
    tray_.restore();
}

// The About dialog's links: Label8 opens the web page, while Label10 and Image3 both start a mail.
void PlayListForm::Label8_Click() {
    links_.visitWebPage();
}
void PlayListForm::Label10_Click() {
    links_.mailMaker();
}
void PlayListForm::Image3_Click() {
    links_.mailMaker();
}
void PlayListForm::StartSysInfo() {
    // Qualified so that it calls the namespace function, not this member of the same name, which
    // unqualified lookup would find first.
    sonavek::StartSysInfo(services_.systemInfo, messages_);
}

} // namespace sonavek
