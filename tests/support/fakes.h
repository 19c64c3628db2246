#pragma once

#include "call_log.h"
#include "form/play_list_form.h"
#include "services/file_dialog.h"
#include "services/hot_key_source.h"
#include "services/message_box.h"
#include "services/mixer.h"
#include "services/player.h"
#include "services/shell_launcher.h"
#include "services/system_info_launcher.h"
#include "services/tray_icon.h"
#include "services/window_host.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace sonavek::test {

struct ShownMessage {
    QString text;
    MessageStyle style;
    QString title;
};

// Records every box and answers from a script (Ok, or the box's first button, when the
// script is empty). onShow runs while the box is "open", as a nested event loop would.
class FakeMessageBox : public MessageBox {
public:
    explicit FakeMessageBox(CallLog& log) : log_(log) {}
    MessageAnswer show(const QString& text, MessageStyle style, const QString& title) override;

    QList<ShownMessage> shown;
    QList<MessageAnswer> answers;
    std::function<void()> onShow;

private:
    CallLog& log_;
};

// Answers each show with the next scripted result (cancelled when the script is empty).
// Records the settings it was shown with.
class FakeFileDialog : public FileDialog {
public:
    explicit FakeFileDialog(CallLog& log) : log_(log) {}
    FileDialogResult showOpen(const CommonDialogSettings& settings) override;
    FileDialogResult showSave(const CommonDialogSettings& settings) override;

    // The user chooses these files; none cancels the dialog.
    void choose(const QStringList& paths) {
        script.append({paths.isEmpty() ? FileDialogOutcome::Cancelled : FileDialogOutcome::Chosen,
                       paths,
                       {}});
    }

    QList<FileDialogResult> script;
    QList<CommonDialogSettings> shownWith;

private:
    FileDialogResult answer(const char* kind, const CommonDialogSettings& settings);
    CallLog& log_;
};

// Records calls; the test decides when a playback ends by calling endPlayback(), which
// queues threadEnded() like the real player.
class FakePlayer : public Player {
    Q_OBJECT
public:
    explicit FakePlayer(CallLog& log) : log_(log) {}
    void load(const QString& path) override;
    void start() override;
    void pauseToggle() override;
    void stop() override;
    void queueNext(const QStringList& paths) override;
    bool isPaused() const override { return paused; }
    std::optional<qint64> lengthOf(const QString& path) const override;

    // Queues threadEnded() to the event loop, as the real player does.
    void endPlayback();
    // Queues endingSoon() to the event loop, as the real player does near a file's end.
    void endSoon();
    // When true, stop() of a running playback queues threadEnded() (the usual case).
    bool playing = false;
    // Toggled by pauseToggle() while playing; cleared by start(), stop() and every end.
    bool paused = false;
    // What lengthOf() answers, by path; a path not here has no known length.
    QHash<QString, qint64> lengths;

private:
    CallLog& log_;
};

class FakeMixer : public Mixer {
public:
    explicit FakeMixer(CallLog& log) : log_(log) {}
    bool open() override;
    bool findSpeakerVolume(MixerControl& control) override;
    std::optional<quint32> readLevel(const MixerControl& control) override;
    bool writeLevel(const MixerControl& control, quint32 level) override;

    // Someone else sets the level; the signal comes queued, as from a real mixer.
    void changeLevelElsewhere(quint32 newLevel);
    // The sound server stops (false) or is back (true), with the level it then holds.
    void setAvailable(bool available, quint32 levelThen = 0);

    bool opens = true;
    bool hasSpeaker = true;
    MixerControl control{7, 65535};
    std::optional<quint32> level = 0;

private:
    CallLog& log_;
};

class FakeTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit FakeTrayIcon(CallLog& log) : log_(log) {}
    bool isAvailable() const override { return available; }
    void add() override;
    void remove() override;
    bool isShown() const override { return shown; }
    // The tray host comes or goes; the news arrives queued, as from a real tray.
    void setAvailable(bool nowAvailable);

    bool available = true;
    bool shown = false;

private:
    CallLog& log_;
};

class FakeWindowHost : public WindowHost {
public:
    explicit FakeWindowHost(CallLog& log) : log_(log) {}
    void showWindow() override;
    void hideWindow() override;
    void minimizeWindow() override;
    bool isWindowActive() const override { return visible && active; }
    void takeForeground() override;
    void requestClose() override;
    void popupTrayMenu() override;
    void showAbout() override;
    void showDisclaimer() override;

    bool visible = true;
    // Shown, the window the user works in; false when another program is in front of it.
    bool active = true;
    // Runs inside popupTrayMenu() and requestClose(), where the real window would run the
    // tray menu update and the closing.
    std::function<void()> onPopupTrayMenu;
    std::function<void()> onRequestClose;

private:
    CallLog& log_;
};

class FakeHotKeySource : public HotKeySource {
    Q_OBJECT
public:
    explicit FakeHotKeySource(CallLog& log) : log_(log) {}
    bool isSupported() const override { return supported; }
    bool watchesMediaKeysToo() const override { return mediaKeysToo; }
    QList<HotKey> start() override;
    void release(HotKey key) { emit keyReleased(key); }
    void turnDown() { emit unavailable(); }
    void refuseLater(const QList<HotKey>& keys) { emit refusedLater(keys); }

    bool supported = true;
    bool mediaKeysToo = false;
    QList<HotKey> refused;

private:
    CallLog& log_;
};

class FakeShellLauncher : public ShellLauncher {
public:
    explicit FakeShellLauncher(CallLog& log) : log_(log) {}
    void open(const QString& address, LaunchDone done) override;
    // Ends the oldest launch still waiting (answerLater) with the given outcome.
    void answer(LaunchOutcome outcome, std::optional<int> systemCode = std::nullopt);

    LaunchOutcome result = LaunchOutcome::Started;
    std::optional<int> resultCode; // the system's code given with `result`
    bool answerLater = false;      // otherwise open() answers `result` at once
    std::vector<LaunchDone> waiting;

private:
    CallLog& log_;
};

class FakeSystemInfoLauncher : public SystemInfoLauncher {
public:
    explicit FakeSystemInfoLauncher(CallLog& log) : log_(log) {}
    bool start() override;

    bool found = true;

private:
    CallLog& log_;
};

// Every service the main window's logic uses but the window itself, faked and recording into
// one log. Tests add the window: a FakeWindowHost, or the real one.
struct FakeServices {
    CallLog log;
    FakeMessageBox messages{log};
    FakeFileDialog fileDialog{log};
    FakePlayer player{log};
    FakeMixer mixer{log};
    FakeTrayIcon tray{log};
    FakeHotKeySource hotKeys{log};
    FakeShellLauncher shell{log};
    FakeSystemInfoLauncher systemInfo{log};

    FormServices services(WindowHost& window) {
        return {messages, fileDialog, player, mixer, tray, window, hotKeys, shell, systemInfo};
    }
};

} // namespace sonavek::test
