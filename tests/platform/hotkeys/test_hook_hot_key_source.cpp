// The keyboard hook for real, under wine in the test desktop. Keys are typed with xdotool on
// the X server; they reach wine only while one of its windows (or its virtual desktop) has the
// X focus, so every case first gives it to a window of this test, which also shows what the
// program that has the focus gets: the keys the hook lets through.
#include "form_fixture.h"
#include "platform/dbus/create_media_controls.h"
#include "platform/hotkeys/create_hot_key_source.h"
#include "platform/hotkeys/hook_hot_key_source_win.h"
#include "platform/hotkeys/keyboard_hook_win.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <utility>
#include <windows.h>

using namespace sonavek;

namespace {

const QString ctrlAlt = QStringLiteral("ctrl+alt");

// A path of the machine's as wine shows it.
QString hostPath(const char* path) {
    return QStringLiteral("Z:") + QDir::toNativeSeparators(QString::fromUtf8(path));
}

// Runs a program of the machine to its end; true when it succeeded. Wine gives no handle to
// wait on for such a program, so a shell writes its exit code into a file when it ends.
bool runHost(const char* program, const QStringList& arguments) {
    static int runs = 0;
    const QString marker =
        qEnvironmentVariable("SONAVEK_BINARY_DIR") +
        QStringLiteral("/hook-test-%1-%2").arg(GetCurrentProcessId()).arg(++runs);
    QString script = QString::fromUtf8(program);
    for (const QString& argument : arguments)
        script += QStringLiteral(" '") + argument + QLatin1Char('\'');
    script += QStringLiteral("; echo $? >'%1.part' && mv '%1.part' '%1'").arg(marker);
    std::wstring command =
        (hostPath("/bin/sh") + QStringLiteral(" -c \"") + script + QLatin1Char('"')).toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    QFile result(hostPath(marker.toUtf8().constData()));
    if (!QTest::qWaitFor([&] { return result.exists(); }, 60000) ||
        !result.open(QIODevice::ReadOnly))
        return false;
    const bool succeeded = result.readAll().trimmed() == "0";
    result.remove();
    return succeeded;
}

// The X server's xdotool, started through wine.
bool xdotool(const QStringList& arguments) {
    return runHost(SONAVEK_XDOTOOL, arguments);
}

bool type(const QString& modifiers, const QString& key) {
    QStringList arguments;
    if (!modifiers.isEmpty())
        arguments << "keydown" << modifiers;
    arguments << "keydown" << key << "keyup" << key;
    if (!modifiers.isEmpty())
        arguments << "keyup" << modifiers;
    return xdotool(arguments);
}

QList<HotKey> keysOf(const QSignalSpy& spy) {
    QList<HotKey> keys;
    for (const QList<QVariant>& call : spy)
        keys.append(call.at(0).value<HotKey>());
    return keys;
}

// The window that has the focus: records the keys that reach it, by their virtual-key codes.
class FocusedWindow : public QRasterWindow {
public:
    FocusedWindow() {
        setTitle(QStringLiteral("hook test"));
        resize(200, 100);
    }

    // Shows the window and gives its X window the focus. The X window is wine's for this
    // window, or its virtual desktop's when wine draws every window inside one.
    bool takeFocus() {
        show();
        if (!QTest::qWaitForWindowExposed(this, 30000))
            return false;
        const auto own = reinterpret_cast<HWND>(winId());
        // Until wine has mapped the X window, the X server refuses it the focus: asked again.
        return QTest::qWaitFor(
            [&] {
                if (isActive())
                    return true;
                auto x11 = quintptr(GetPropW(own, L"__wine_x11_whole_window"));
                if (!x11)
                    x11 = quintptr(GetPropW(GetDesktopWindow(), L"__wine_x11_whole_window"));
                if (x11 && xdotool({"windowfocus", QString::number(x11)}))
                    requestActivate();
                return false;
            },
            30000);
    }

    // "+S" a press of S, "*S" a repeat, "-S" its release; the text typed after "=".
    QStringList keys;
    QString text;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys << (event->isAutoRepeat() ? "*" : "+") + name(*event);
        text += event->text();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!event->isAutoRepeat())
            keys << "-" + name(*event);
    }

private:
    static QString name(const QKeyEvent& event) {
        const quint32 code = event.nativeVirtualKey();
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
            return QString(QChar(code));
        return QString::number(code, 16);
    }
};

// Everything typed before it has been handled: Q, which no one takes, reached the window and
// Ctrl+Alt+X acted, each after the keys before it.
bool settle(FocusedWindow& window, const QSignalSpy& spy) {
    const qsizetype before = spy.size();
    if (!type(QString(), "q") || !type(ctrlAlt, "x"))
        return false;
    return QTest::qWaitFor(
        [&] {
            return window.keys.contains(QStringLiteral("-Q")) && spy.size() > before &&
                   keysOf(spy).constLast() == HotKey::X;
        },
        30000);
}

// The keys of this test that reached the window: the modifiers, Q and what settle() typed
// left out.
QStringList typedKeys(const FocusedWindow& window) {
    QStringList keys;
    for (const QString& key : window.keys) {
        const QString code = key.mid(1);
        if (code == QLatin1String("Q") || code == QLatin1String("X") ||
            code == QLatin1String("11") || code == QLatin1String("12") ||
            code == QLatin1String("10"))
            continue;
        keys << key;
    }
    return keys;
}

// A key as SendInput gives it, with its own time stamp so none is taken for another's.
INPUT keyInput(WORD virtualKey, WORD scanCode, bool extended, bool up, DWORD time) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    input.ki.time = time;
    return input;
}

// Sends a message to this process's top-level windows, as the system sends its news to every
// program's.
void tellOwnWindows(UINT message, WPARAM wParam) {
    struct News {
        UINT message;
        WPARAM wParam;
    } news{message, wParam};
    EnumWindows(
        [](HWND window, LPARAM argument) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId()) {
                const auto& sent = *reinterpret_cast<const News*>(argument);
                SendMessageW(window, sent.message, sent.wParam, 0);
            }
            return TRUE;
        },
        LPARAM(&news));
}

QByteArray lineOf(QProcess& process) {
    const QDeadlineTimer deadline(30000);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

} // namespace

Q_DECLARE_METATYPE(MediaCommand)

class TestHookHotKeySource : public QObject {
    Q_OBJECT
private slots:
    void init() {
        source_ = createHotKeySource();
        spy_ = std::make_unique<QSignalSpy>(source_.get(), &HotKeySource::keyReleased);
        QVERIFY(source_->isSupported());
        window_ = std::make_unique<FocusedWindow>();
        QVERIFY(window_->takeFocus());
    }

    void cleanup() {
        if (probe_)
            UnhookWindowsHookEx(std::exchange(probe_, nullptr));
        spy_.reset();
        source_.reset();
        window_.reset();
    }

    void eachWatchedKeyActsOnceAtItsRelease_data() {
        QTest::addColumn<QString>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<HotKey>>("expected");
        // What the focused window gets of the key: nothing when the hook keeps it.
        QTest::addColumn<QStringList>("passed");
        const QStringList none;
        QTest::newRow("M") << ctrlAlt << "m" << QList<HotKey>{HotKey::M} << none;
        QTest::newRow("P") << ctrlAlt << "p" << QList<HotKey>{HotKey::P} << none;
        QTest::newRow("R") << ctrlAlt << "r" << QList<HotKey>{HotKey::R} << none;
        QTest::newRow("S") << ctrlAlt << "s" << QList<HotKey>{HotKey::S} << none;
        QTest::newRow("X") << ctrlAlt << "x" << QList<HotKey>{HotKey::X} << none;
        // The X server keeps the presses of Ctrl+Alt with the keypad's + and - for itself
        // (they switch video modes there): wine sees only their release, which acts.
        QTest::newRow("keypad +") << ctrlAlt << "KP_Add" << QList<HotKey>{HotKey::KeypadPlus}
                                  << none;
        QTest::newRow("keypad -") << ctrlAlt << "KP_Subtract" << QList<HotKey>{HotKey::KeypadMinus}
                                  << none;
        QTest::newRow("P alone") << ""
                                 << "p" << QList<HotKey>{} << QStringList{"+P", "-P"};
        QTest::newRow("Ctrl+P") << "ctrl"
                                << "p" << QList<HotKey>{} << QStringList{"+P", "-P"};
        QTest::newRow("Alt+P") << "alt"
                               << "p" << QList<HotKey>{} << QStringList{"+P", "-P"};
        QTest::newRow("Ctrl+Alt+Shift+P") << "ctrl+alt+shift"
                                          << "p" << QList<HotKey>{} << QStringList{"+P", "-P"};
        QTest::newRow("main keyboard's =/+")
            << ctrlAlt << "equal" << QList<HotKey>{} << QStringList{"+bb", "-bb"};
        QTest::newRow("main keyboard's -/_")
            << ctrlAlt << "minus" << QList<HotKey>{} << QStringList{"+bd", "-bd"};
        QTest::newRow("keypad + alone") << ""
                                        << "KP_Add" << QList<HotKey>{} << QStringList{"+6b", "-6b"};
    }

    void eachWatchedKeyActsOnceAtItsRelease() {
        QFETCH(QString, modifiers);
        QFETCH(QString, key);
        QFETCH(QList<HotKey>, expected);
        QFETCH(QStringList, passed);
        QCOMPARE(source_->start(), QList<HotKey>{});

        QVERIFY(type(modifiers, key));
        QVERIFY(settle(*window_, *spy_));
        expected.append(HotKey::X);
        QCOMPARE(keysOf(*spy_), expected);
        QCOMPARE(typedKeys(*window_), passed);
    }

    // Held down, the key repeats; it acts once, when it is let go.
    void heldKeyActsOnceAtItsRelease() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", "p"}));
        auto release = qScopeGuard([&] { xdotool({"keyup", "p", "keyup", ctrlAlt}); });
        // The repeats reach the window as Ctrl+Alt's: wait for the hook to have seen some.
        QTRY_VERIFY_WITH_TIMEOUT(pressesSeen('P') >= 3, 30000);
        QCOMPARE(keysOf(*spy_), QList<HotKey>{});

        release.dismiss();
        QVERIFY(xdotool({"keyup", "p", "keyup", ctrlAlt}));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), (QList<HotKey>{HotKey::P, HotKey::X}));
        QCOMPARE(typedKeys(*window_), QStringList{});
    }

    // The system never records a key the hook swallowed as down, on Windows as under wine, so
    // its repeats come as if it were up. Alt let go while S is held: they reach the window
    // neither as Ctrl+S nor as S, and its release does not act.
    void heldKeyOutlastingAlt() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", "s"}));
        auto release = qScopeGuard([&] { xdotool({"keyup", "s", "keyup", ctrlAlt}); });
        QTRY_VERIFY_WITH_TIMEOUT(pressesSeen('S') >= 2, 30000);
        QVERIFY(xdotool({"keyup", "alt"}));
        const int before = pressesSeen('S');
        QTRY_VERIFY_WITH_TIMEOUT(pressesSeen('S') >= before + 3, 30000);

        release.dismiss();
        QVERIFY(xdotool({"keyup", "s", "keyup", "ctrl"}));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), QList<HotKey>{HotKey::X});
        QCOMPARE(typedKeys(*window_), QStringList{});
    }

    void releaseAfterTheModifiersActsNot() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", "m", "keyup", ctrlAlt, "keyup", "m"}));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), QList<HotKey>{HotKey::X});
        QCOMPARE(typedKeys(*window_), QStringList{});
    }

    // AltGr+S types ś on a Polish keyboard. Under wine AltGr comes as a key of its own; on
    // Windows as a made-up left Ctrl (scan code 0x21D) and the right Alt, sent here as input.
    void altGrIsNotCtrlAlt() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        QVERIFY(runHost(SONAVEK_SETXKBMAP, {"pl"}));
        auto layout = qScopeGuard([] { runHost(SONAVEK_SETXKBMAP, {"us"}); });
        QVERIFY(type("ISO_Level3_Shift", "s"));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), QList<HotKey>{HotKey::X});
        QVERIFY2(window_->text.contains(QChar(0x015B)), qPrintable(window_->text));

        const DWORD t = GetTickCount();
        INPUT altGr[] = {
            keyInput(VK_LCONTROL, 0x21D, false, false, t),
            keyInput(VK_RMENU, 0x38, true, false, t),
            keyInput('S', 0x1F, false, false, t + 10),
            keyInput('S', 0x1F, false, true, t + 20),
            keyInput(VK_LCONTROL, 0x21D, false, true, t + 30),
            keyInput(VK_RMENU, 0x38, true, true, t + 30),
            // And Ctrl+Alt+S the same way, which acts.
            keyInput(VK_LCONTROL, 0x1D, false, false, t + 40),
            keyInput(VK_LMENU, 0x38, false, false, t + 50),
            keyInput('S', 0x1F, false, false, t + 60),
            keyInput('S', 0x1F, false, true, t + 70),
            keyInput(VK_LMENU, 0x38, false, true, t + 80),
            keyInput(VK_LCONTROL, 0x1D, false, true, t + 90),
        };
        QCOMPARE(SendInput(UINT(std::size(altGr)), altGr, sizeof(INPUT)), UINT(std::size(altGr)));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), (QList<HotKey>{HotKey::X, HotKey::S, HotKey::X}));
    }

    // A second copy started while the first holds the keys finds them all held, and takes
    // them once the first has gone, whether it quit or was killed: its hook thread waits on
    // the first copy's mutex, which Windows hands over either way.
    void keysOfAFirstCopyAreTakenWhenItGoes_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the first copy quits") << false;
        QTest::newRow("the first copy is killed") << true;
    }

    void keysOfAFirstCopyAreTakenWhenItGoes() {
        QFETCH(bool, killed);
        // This case starts its own source, after the first copy.
        cleanup();
        window_ = std::make_unique<FocusedWindow>();
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        auto end = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        first.start(hostPath(SONAVEK_HOT_KEY_HOLDER));
        QVERIFY(first.waitForStarted());
        QCOMPARE(lineOf(first), QByteArray("holding 0"));

        auto source = std::make_unique<HookHotKeySource>();
        QSignalSpy spy(source.get(), &HotKeySource::keyReleased);
        QSignalSpy taken(source.get(), &HookHotKeySource::keysTaken);
        QVERIFY(source->isSupported());
        QCOMPARE(source->start(), QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys)));
        QVERIFY(window_->takeFocus());
        QVERIFY(type(ctrlAlt, "p"));
        QCOMPARE(lineOf(first),
                 QByteArray("released %1").replace("%1", QByteArray::number(int(HotKey::P))));
        QCOMPARE(taken.size(), 0);

        if (killed)
            first.kill();
        else
            first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        QTRY_COMPARE_WITH_TIMEOUT(taken.size(), 1, 30000);
        QVERIFY(type(ctrlAlt, "p"));
        QVERIFY(settle(*window_, spy));
        QCOMPARE(keysOf(spy), (QList<HotKey>{HotKey::P, HotKey::X}));
    }

    // Windows removes a hook that once answers too late, telling no one. Raw input then
    // reports key presses the hook has not seen, and the hook is set again: the keys missed
    // meanwhile reached the window, those after act.
    void keysComeBackAfterTheSystemDropsTheHook() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        const std::shared_ptr<KeyboardHook> hook = KeyboardHook::acquire();
        // Once raw input has reported the last press settle() typed (X), none waits for the
        // hook: the presses it saw, swallowed ones included, are not taken for missed ones.
        // (Wine leaves out now and then a press that comes as its window takes the focus.)
        const auto allSeen = [&](int pressesBefore) {
            KeyboardHook::Watch watch;
            const bool seen = QTest::qWaitFor(
                [&] {
                    watch = hook->watch();
                    return watch.rawKeyPresses > pressesBefore && watch.lastRawKey == 'X' &&
                           !watch.missing;
                },
                30000);
            if (!seen)
                qWarning("raw input reported %d presses, the last %x; some missing: %d",
                         watch.rawKeyPresses, watch.lastRawKey, int(watch.missing));
            return seen;
        };
        QVERIFY(type(ctrlAlt, "p"));
        QVERIFY(settle(*window_, *spy_));
        QVERIFY(allSeen(0));
        QCOMPARE(hook->watch().timesSetAgain, 0);

        const int presses = hook->watch().rawKeyPresses;
        hook->dropHook();
        QVERIFY(type(ctrlAlt, "m"));
        QTRY_VERIFY_WITH_TIMEOUT(window_->keys.contains(QStringLiteral("-M")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(hook->watch().timesSetAgain, 1, 30000);
        QVERIFY(type(ctrlAlt, "p"));
        QVERIFY(settle(*window_, *spy_));
        QVERIFY(allSeen(presses));
        QCOMPARE(keysOf(*spy_), (QList<HotKey>{HotKey::P, HotKey::X, HotKey::P, HotKey::X}));
        QCOMPARE(typedKeys(*window_), (QStringList{"+M", "-M"}));
        QCOMPARE(hook->watch().timesSetAgain, 1);
    }

    // The hook is set again after the session is unlocked and after a resume from sleep, when
    // Windows drops it most. Wine sends neither: the test sends them as Windows does.
    void hookIsSetAgainWhenTheSystemComesBack_data() {
        QTest::addColumn<uint>("message");
        QTest::addColumn<quintptr>("reason");
        QTest::addColumn<bool>("setAgain");
        QTest::newRow("session unlocked")
            << uint(WM_WTSSESSION_CHANGE) << quintptr(WTS_SESSION_UNLOCK) << true;
        QTest::newRow("session locked")
            << uint(WM_WTSSESSION_CHANGE) << quintptr(WTS_SESSION_LOCK) << false;
        QTest::newRow("resumed") << uint(WM_POWERBROADCAST) << quintptr(PBT_APMRESUMEAUTOMATIC)
                                 << true;
        QTest::newRow("resumed by the user")
            << uint(WM_POWERBROADCAST) << quintptr(PBT_APMRESUMESUSPEND) << true;
        QTest::newRow("going to sleep")
            << uint(WM_POWERBROADCAST) << quintptr(PBT_APMSUSPEND) << false;
    }

    void hookIsSetAgainWhenTheSystemComesBack() {
        QFETCH(uint, message);
        QFETCH(quintptr, reason);
        QFETCH(bool, setAgain);
        QCOMPARE(source_->start(), QList<HotKey>{});
        const std::shared_ptr<KeyboardHook> hook = KeyboardHook::acquire();
        hook->dropHook();
        tellOwnWindows(message, reason);
        QCOMPARE(hook->watch().timesSetAgain, setAgain ? 1 : 0);
        if (!setAgain)
            return;
        // Set again, the hook has the keys at once.
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(keysOf(*spy_), QList<HotKey>{HotKey::X});
        QCOMPARE(hook->watch().timesSetAgain, 1);
    }

    // The media keys reach the player's media session as the desktop's media controls' commands,
    // and no other program; without the media controls they pass on.
    void mediaKeysReachTheSession() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        test::FormFixture fixture;
        QSignalSpy asked(&fixture.form.media(), &MediaSession::commandAsked);
        {
            const std::unique_ptr<QObject> controls = createMediaControls(fixture.form.media());
            QVERIFY(xdotool(
                {"key", "XF86AudioPlay", "XF86AudioNext", "XF86AudioPrev", "XF86AudioStop"}));
            QVERIFY(settle(*window_, *spy_));
            QCOMPARE(typedKeys(*window_), QStringList{});
            QCOMPARE(asked.size(), 4);
            QCOMPARE(asked.at(0).at(0).value<MediaCommand>(), MediaCommand::PlayPause);
            QCOMPARE(asked.at(1).at(0).value<MediaCommand>(), MediaCommand::Next);
            QCOMPARE(asked.at(2).at(0).value<MediaCommand>(), MediaCommand::Previous);
            QCOMPARE(asked.at(3).at(0).value<MediaCommand>(), MediaCommand::Stop);
        }
        QVERIFY(xdotool({"key", "XF86AudioPlay"}));
        QVERIFY(settle(*window_, *spy_));
        QCOMPARE(typedKeys(*window_), (QStringList{"+b3", "-b3"}));
        QCOMPARE(asked.size(), 4);
    }

private:
    // How many presses of a key, repeats included, a hook of this test has seen since it was
    // first asked: set after the program's, it is called before it.
    int pressesSeen(DWORD virtualKey) {
        if (!probe_) {
            probeKey_ = virtualKey;
            probePresses_ = 0;
            probe_ = SetWindowsHookExW(WH_KEYBOARD_LL, &probe, GetModuleHandleW(nullptr), 0);
        }
        return probePresses_;
    }
    static LRESULT CALLBACK probe(int code, WPARAM wParam, LPARAM lParam) {
        const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (code == HC_ACTION && key.vkCode == probeKey_ && !(key.flags & LLKHF_UP))
            ++probePresses_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    std::unique_ptr<HotKeySource> source_;
    std::unique_ptr<QSignalSpy> spy_;
    std::unique_ptr<FocusedWindow> window_;
    HHOOK probe_ = nullptr;
    static inline DWORD probeKey_ = 0;
    static inline int probePresses_ = 0;
};

QTEST_MAIN(TestHookHotKeySource)
#include "test_hook_hot_key_source.moc"
