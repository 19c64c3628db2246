// A typical run of the whole program, step by step on one program: files added through the
// Add dialog, Play, and then the desktop-wide Ctrl+Alt keys typed with xdotool while another
// window has the focus, heard through a recording of the test desktop's sink, until Ctrl+Alt+X
// closes the program. The steps run in order; once one fails, the rest are skipped.
#include "app/application.h"
#include "app/main_window.h"
#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "controls/control_state.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "silence_check.h"
#include "sink_recorder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

using Clock = SinkRecorder::Clock;

// The play list: a long tone to work on, one long enough to seek back from, and a short one.
const QStringList Files = {QStringLiteral("long-128k.mp3"), QStringLiteral("steady-600.mp3"),
                           QStringLiteral("layer2-990.mp2")};
// The tone of the first file, which plays from the start; toneHeardSince and verifyTheToneGoesOn
// match recorded runs against it with sameFrequency.
constexpr double LongTone = 440;   // 60 s
// The tone of the second file, heard once Keypad + has moved the sequencer to track 1.
constexpr double SecondTone = 600; // 8 s

// Well past the moment an operation was asked for, its effect is heard (or not heard).
constexpr auto Settled = 300ms;

// Another program's window, which has the focus while the player waits in the tray. It keeps
// the keys that reach it, the modifiers aside.
class OtherWindow : public QWidget {
public:
    // Every non-modifier key this window received, in order; otherKeysChangeNothing clears it
    // before each combination and expects exactly one entry, so a key doubled or also handled
    // elsewhere shows as an extra element.
    QList<int> keys;

protected:
    // Modifiers are dropped so that typing "ctrl+p" leaves just Qt::Key_P here, the value in the
    // data table's key column; the base handler is not called.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Shift:
        case Qt::Key_Meta:
            return;
        default:
            keys << event->key();
        }
    }
};

// The level of each of the sink's channels, as the server reports them:
// "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: 65536 / 100% / 0.00 dB".
QList<quint32> sinkLevels() {
    // Captures the raw level of each channel, the digits after a colon and before " / N%"; on the
    // example report above it yields 65536 twice. Static, so it is built once across the many
    // polls of the mute step.
    static const QRegularExpression channel(QStringLiteral(R"(:\s*(\d+)\s*/\s*\d+%)"));
    // If pactl fails or the sink is missing, nothing matches and the list is empty, which the mute
    // step's first check rejects.
    const QString report = desktop::commandOutput(
        QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), QStringLiteral("speakers")});
    QList<quint32> levels;
    // One capture per channel in the report's order, so comparing two lists compares channel by
    // channel.
    for (const QRegularExpressionMatch& m : channel.globalMatch(report))
        levels << m.captured(1).toUInt();
    return levels;
}

} // namespace

// One Application serves every slot: each step starts from the state the step before it left, and
// the slots run in their declared order.
class RoadEndToEndTest : public QObject {
    Q_OBJECT

    AudioFixtures fixtures;
    // Started before the program, so the recording covers all of its sound; every moment handed to
    // frameAt comes from the same Clock.
    SinkRecorder recorder;
    std::unique_ptr<Application> app;
    // Created before Main runs, so no close of the main window can go uncounted; only the last
    // step expects a count of one.
    std::unique_ptr<QSignalSpy> closed;
    // Shown in initTestCase and given the focus once playback starts, so the Ctrl+Alt keys are
    // typed while the player does not have it.
    OtherWindow other;
    // Set by cleanup after any failure and read by init, which then skips every later step, since
    // each one relies on the state the failed step should have left.
    bool roadBroken = false;

    MainWindow& window() { return app->window(); }
    PlayListForm& form() { return app->form(); }
    QString caption(Control control) { return form().controls().caption(control); }
    QSystemTrayIcon& icon() { return app->trayIcon().icon(); }
    // Both must hold: the icon says it is shown and the tray host reports a place for it; the
    // restore step checks the two separately.
    bool iconInTray() { return icon().isVisible() && desktop::trayIconGeometry().isValid(); }

    // What a key could change: playback, pause, mute, the window and the icon.
    QStringList state() {
        // Seven labelled values; comparing the list before and after a key names whichever value
        // changed. After a completed stop the track reads -1.
        return {
            QStringLiteral("track %1").arg(form().sequencer().CurrentTrack()),
            QStringLiteral("stop requested %1").arg(form().sequencer().StopRequested()),
            caption(Control::Command2),
            caption(Control::PauseMenu2),
            caption(Control::Command5),
            window().isVisible() ? QStringLiteral("window shown") : QStringLiteral("window hidden"),
            icon().isVisible() ? QStringLiteral("icon shown") : QStringLiteral("icon gone"),
        };
    }

    // Keys typed afterwards go to the window with the focus, so otherKeysChangeNothing relies on
    // this having succeeded.
    void giveTheFocusToTheOtherWindow() {
        other.activateWindow();
        QVERIFY(desktop::waitForActive(&other));
    }

    // The recorded tones since a moment, in order.
    std::vector<ToneRun> tonesSince(Clock::time_point since, Recording* recording) {
        *recording = recorder.recording();
        // The frames from since up to the end of what has been recorded so far.
        const auto span = recording->between(recording->frameAt(since), recording->frames());
        return toneRuns(span, recording->rate);
    }

    // Polls with a fresh recording each time, so sound that arrives late is still found; returns
    // false once Patience has run out with no matching run.
    bool toneHeardSince(double frequency, Clock::time_point since) {
        return QTest::qWaitFor(
            [&] {
                Recording recording;
                for (const ToneRun& run : tonesSince(since, &recording))
                    if (sameFrequency(run.frequency, frequency))
                        return true;
                return false;
            },
            desktop::Patience);
    }

    // From since until a moment from now, the tone sounded without a break.
    void verifyTheToneGoesOn(double frequency, Clock::time_point since) {
        // Waits until the recording reaches Settled past now, so the span below includes the whole
        // time the tone should have gone on.
        QVERIFY(recorder.recordUntil(Clock::now() + Settled));
        const Recording recording = recorder.recording();
        const auto span = recording.between(recording.frameAt(since), recording.frames());
        QVERIFY(!span.empty());
        // A break of a hundredth of a second or more fails: at 48000 frames per second that is 480
        // frames.
        QVERIFY2(
            longestSilence(span) < recording.rate / 100,
            qPrintable(
                QStringLiteral("a break of %1 s").arg(recording.seconds(longestSilence(span)))));
        // The dominant frequency is checked too, so a switch to another file fails even without a
        // gap.
        QVERIFY(sameFrequency(toneFrequency(span, recording.rate), frequency));
    }

    // Answers the next message box by clicking one of its buttons; returns where its text goes.
    std::shared_ptr<QString> answerNextBox(QMessageBox::StandardButton button) {
        // Shared with the handler, which may run after this step has returned; it stays empty
        // until a box is answered, and callers poll it for that.
        auto text = std::make_shared<QString>();
        desktop::whenModal([text, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // The click below goes through the desktop at screen coordinates, so the box must be
            // exposed first; a box not exposed, or lacking the asked button, is not clicked and
            // false is returned.
            if (!box || !QTest::qWaitForWindowExposed(box, desktop::Patience))
                return false;
            *text = box->text();
            QAbstractButton* choice = box->button(button);
            if (!choice)
                return false;
            // A real pointer click at the button's centre in global coordinates, not a call to the
            // button's click().
            desktop::click(choice->mapToGlobal(choice->rect().center()), 1);
            return true;
        });
        return text;
    }

private slots:
    void initTestCase() {
        // The steps hide the window into the tray and check the icon's place there, so without a
        // tray host none can run.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("the road goes through the tray: this needs a tray host");
        QString error;
        QVERIFY2(fixtures.make(&error, true), qPrintable(error));
        // The sink at full volume before the program reads it at start-up.
        QVERIFY2(recorder.start(&error), qPrintable(error));
        // Made before the spy so window() exists, and the spy made before Main so nothing from
        // start-up is missed.
        app = std::make_unique<Application>();
        closed = std::make_unique<QSignalSpy>(&window(), &MainWindow::closed);
        app->Main();
        QVERIFY(desktop::waitForActive(&window()));
        other.setWindowTitle(QStringLiteral("Another program"));
        // Placed away from the main window and the tray so that pointer clicks on the toolbar and
        // icon cannot land on it.
        other.setGeometry(700, 300, 320, 200); // clear of the main window and the tray
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, desktop::Patience));
    }

    // Skips every step after the first failure; roadBroken is set only in cleanup.
    void init() {
        if (roadBroken)
            QSKIP("an earlier step of the road failed");
    }

    // Runs after every step, skipped ones included; a skip does not count as a failure here.
    void cleanup() {
        if (QTest::currentTestFailed())
            roadBroken = true;
    }

    // The spy watches the application's window, so it goes before the application.
    void cleanupTestCase() {
        closed.reset();
        app.reset();
    }

    // The list must hold the fixture files' full paths in the order of Files, which the later
    // steps rely on to know which tone is which track.
    void addsFilesThroughTheAddDialog() {
        // Shared: the answer may come after this step has given up.
        auto answered = std::make_shared<bool>(false);
        desktop::whenModal([answered, folder = fixtures.folder()](QWidget* modal) {
            *answered = desktop::chooseFiles(modal, folder, Files);
            return *answered;
        });
        // The toolbar's own button for the Add action, clicked at its centre through the desktop.
        QWidget* add =
            window().toolbar()->widgetForAction(window().toolbarButton(ToolbarButton::Add));
        desktop::click(add->mapToGlobal(add->rect().center()), 1);
        QTRY_VERIFY_WITH_TIMEOUT(*answered, desktop::Patience);
        QStringList entries;
        for (int i = 0; i < form().playList().count(); ++i)
            entries << form().playList().text(i);
        QStringList expected;
        for (const QString& file : Files)
            expected << fixtures.path(file);
        QCOMPARE(entries, expected);
    }

    // Play starts at track 0, hides the main window and puts the icon in the tray; the command
    // caption turns to Stop.
    void playHidesTheWindowIntoTheTrayAndSounds() {
        const Clock::time_point playedAt = Clock::now();
        QWidget* play =
            window().toolbar()->widgetForAction(window().toolbarButton(ToolbarButton::Play));
        desktop::click(play->mapToGlobal(play->rect().center()), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));
        QVERIFY(toneHeardSince(LongTone, playedAt));
        // The user goes on in another program.
        giveTheFocusToTheOtherWindow();
        // The player's window and any dialog are gone; only the other program's window is shown.
        QCOMPARE(desktop::visibleWindows(), QList<QWidget*>{&other});
    }

    // Combinations near the hot keys but not them: no modifiers, only one of Ctrl and Alt, or
    // Ctrl+Alt with the main keyboard's =, + and -, while next and previous use the keypad's + and
    // -.
    void otherKeysChangeNothing_data() {
        QTest::addColumn<QString>("combination");
        QTest::addColumn<int>("key");
        QTest::newRow("P alone") << "p" << int(Qt::Key_P);
        QTest::newRow("Ctrl+P") << "ctrl+p" << int(Qt::Key_P);
        QTest::newRow("Alt+P") << "alt+p" << int(Qt::Key_P);
        QTest::newRow("Ctrl+Alt and the main keyboard's =/+")
            << "ctrl+alt+equal" << int(Qt::Key_Equal);
        QTest::newRow("Ctrl+Alt and the main keyboard's shifted +")
            << "ctrl+alt+plus" << int(Qt::Key_Plus);
        QTest::newRow("Ctrl+Alt and the main keyboard's -")
            << "ctrl+alt+minus" << int(Qt::Key_Minus);
    }
    void otherKeysChangeNothing() {
        QFETCH(QString, combination);
        QFETCH(int, key);
        // Taken before the key, so a change caused by it shows in the comparison at the end.
        const QStringList before = state();
        other.keys.clear();
        const Clock::time_point typedAt = Clock::now();
        QVERIFY(desktop::key(combination));
        // The key went to the window with the focus, as any key does.
        QTRY_COMPARE_WITH_TIMEOUT(other.keys, QList<int>{key}, desktop::Patience);
        // Playback must go on without a break, and state() must not change.
        verifyTheToneGoesOn(LongTone, typedAt);
        QCOMPARE(state(), before);
    }

    void ctrlAltPPausesAndResumes() {
        // Paused, not stopped: the pause entry offers Resume, the sink goes silent, while the
        // command still offers Stop and the track stays 0.
        QVERIFY(desktop::hotKey(QStringLiteral("p")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("&Resume"),
                                  desktop::Patience);
        verifySilenceAfter(recorder, Clock::now(), Settled);
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(form().sequencer().CurrentTrack(), 0);

        const Clock::time_point resumedAt = Clock::now();
        QVERIFY(desktop::hotKey(QStringLiteral("p")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("Pa&use"),
                                  desktop::Patience);
        QVERIFY(toneHeardSince(LongTone, resumedAt));
    }

    // Counts caption changes of the pause menu entry, one per toggle, while Ctrl+Alt+P is held and
    // then released.
    void holdingCtrlAltPTogglesOnceAtTheRelease() {
        int toggles = 0;
        const QMetaObject::Connection counting =
            connect(&form().controls(), &ControlState::changed, this,
                    [&toggles](Control control, ControlField field) {
                        if (control == Control::PauseMenu2 && field == ControlField::Caption)
                            ++toggles;
                    });
        // Disconnects on any return, early failures included, because the lambda holds a reference
        // to the local toggles.
        auto disconnect = qScopeGuard([&] { QObject::disconnect(counting); });
        // P goes up before the modifiers, so the release is that of Ctrl+Alt+P, not of a key typed
        // without them.
        const QStringList release{"keyup", "p", "keyup", "ctrl+alt"};

        const Clock::time_point pressedAt = Clock::now();
        QVERIFY(desktop::xdotool({"keydown", "ctrl+alt+p"}));
        // If a check below fails while the keys are down, this still releases them, so they are
        // not left held for the rest of the run.
        auto releaseAnyway = qScopeGuard([&] { desktop::xdotool(release); });
        // Long enough for the server to repeat the key many times.
        QVERIFY(recorder.recordUntil(pressedAt + 1200ms));
        // No toggle yet: neither the press nor its repeats act; the tone goes on.
        QCOMPARE(toggles, 0);
        verifyTheToneGoesOn(LongTone, pressedAt);

        // Dismissed so the release below is not sent a second time.
        releaseAnyway.dismiss();
        QVERIFY(desktop::xdotool(release));
        QTRY_COMPARE_WITH_TIMEOUT(toggles, 1, desktop::Patience);
        // A late second toggle would resume; the silence and the count after it show there was
        // just one.
        verifySilenceAfter(recorder, Clock::now(), Settled);
        QCOMPARE(toggles, 1);
        QCOMPARE(caption(Control::PauseMenu2), QStringLiteral("&Resume"));

        const Clock::time_point resumedAt = Clock::now();
        QVERIFY(desktop::hotKey(QStringLiteral("p")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("Pa&use"),
                                  desktop::Patience);
        QVERIFY(toneHeardSince(LongTone, resumedAt));
    }

    void ctrlAltMMutesTheSinkAndRestoresIt() {
        // Each channel is above zero before the mute, so zeros afterwards come from the program.
        const QList<quint32> level = sinkLevels();
        QVERIFY(!level.isEmpty() && !level.contains(0u));

        QVERIFY(desktop::hotKey(QStringLiteral("m")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command5), QStringLiteral("&Un-Mute"),
                                  desktop::Patience);
        // One zero for each channel the sink reported.
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), QList<quint32>(level.size(), 0u),
                                  desktop::Patience);
        verifySilenceAfter(recorder, Clock::now(), Settled);
        // Muted, not stopped.
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(form().sequencer().CurrentTrack(), 0);

        const Clock::time_point unmutedAt = Clock::now();
        QVERIFY(desktop::hotKey(QStringLiteral("m")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command5), QStringLiteral("&Mute"),
                                  desktop::Patience);
        // Un-mute restores each channel to exactly the level read before.
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), level, desktop::Patience);
        QVERIFY(toneHeardSince(LongTone, unmutedAt));
    }

    void keypadPlusAndMinusSeekNextAndPrevious() {
        const Clock::time_point seekedAt = Clock::now();
        // Keypad + moves on from track 0 to track 1, whose tone is then heard.
        QVERIFY(desktop::hotKey(QStringLiteral("KP_Add")));
        QTRY_COMPARE_WITH_TIMEOUT(form().sequencer().CurrentTrack(), 1, desktop::Patience);
        QVERIFY(toneHeardSince(SecondTone, seekedAt));

        // Back while the second file still plays.
        QVERIFY(desktop::hotKey(QStringLiteral("KP_Subtract")));
        // Keypad - goes back to track 0 while track 1 is still playing.
        QTRY_COMPARE_WITH_TIMEOUT(form().sequencer().CurrentTrack(), 0, desktop::Patience);
        QVERIFY(recorder.recordUntil(Clock::now() + Settled));

        Recording recording;
        QStringList heard;
        // Runs not matching either tone keep their frequency as a number, so a failure shows what
        // was heard.
        for (const ToneRun& run : tonesSince(seekedAt, &recording))
            heard << (sameFrequency(run.frequency, LongTone)     ? QStringLiteral("first")
                      : sameFrequency(run.frequency, SecondTone) ? QStringLiteral("second")
                                                                 : QString::number(run.frequency));
        // The span starts at seekedAt, so its first run may be the last of the first tone before
        // the seek took effect.
        if (heard.value(0) == QLatin1String("first"))
            heard.removeFirst(); // the end of what played before the seek
        // Exactly the second tone, then the first again, with no other run between or after.
        QCOMPARE(heard, (QStringList{"second", "first"}));
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));
    }

    // Cancel keeps the program as it was: hidden in the tray, playing.
    void ctrlAltXCancelledKeepsTheProgramPlaying() {
        // The whole state, playback included, must be the same once the question is cancelled.
        const QStringList before = state();
        const auto asked = answerNextBox(QMessageBox::Cancel);
        const Clock::time_point exitAt = Clock::now();
        QVERIFY(desktop::hotKey(QStringLiteral("x")));
        QTRY_VERIFY_WITH_TIMEOUT(!asked->isEmpty(), desktop::Patience);
        QCOMPARE(*asked, QStringLiteral("Do you wish to save your current playlist configuration "
                                        "before exiting?"));
        // The box is gone and the main window stays hidden, leaving the other program's window
        // alone.
        QTRY_COMPARE_WITH_TIMEOUT(desktop::visibleWindows(), QList<QWidget*>{&other},
                                  desktop::Patience);
        verifyTheToneGoesOn(LongTone, exitAt);
        QCOMPARE(state(), before);
        QVERIFY(iconInTray());
        // Cancel must not close the main window.
        QCOMPARE(closed->count(), 0);
    }

    // Stop turns the command to Play, and once StopRequested is false again the stop has finished
    // and no track is current; the window stays hidden in the tray.
    void ctrlAltSStops() {
        QVERIFY(desktop::hotKey(QStringLiteral("s")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command2), QStringLiteral("&Play"),
                                  desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!form().sequencer().StopRequested(),
                                 desktop::Patience); // the stop has completed
        verifySilenceAfter(recorder, Clock::now(), Settled);
        QCOMPARE(form().sequencer().CurrentTrack(), -1);
        QVERIFY(!window().isVisible());
        QVERIFY(iconInTray());
    }

    // Restore shows the window and takes the icon out of the tray; both the icon's own visibility
    // and the host's place for it must go.
    void ctrlAltRRestoresTheWindow() {
        QVERIFY(desktop::hotKey(QStringLiteral("r")));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!icon().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::trayIconGeometry().isValid(), desktop::Patience);
    }

    // Paused, then stopped: the pause entries offer Pause again. P while stopped still turns
    // them to Resume, and a new Play offers Pause again and sounds, so Ctrl+Alt+P then pauses.
    // The road goes on stopped, with the window shown.
    void playAfterAPausedStopSoundsUnderPause() {
        // The window must have the focus so that Ctrl+P below is the window's own Play, not a hot
        // key.
        window().activateWindow();
        QVERIFY(desktop::waitForActive(&window()));
        const Clock::time_point playedAt = Clock::now();
        // Playing from the window hides it into the tray again.
        QVERIFY(desktop::key(QStringLiteral("ctrl+p")));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QVERIFY(toneHeardSince(LongTone, playedAt));
        QVERIFY(desktop::hotKey(QStringLiteral("p")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("&Resume"),
                                  desktop::Patience);
        QVERIFY(desktop::hotKey(QStringLiteral("s")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command2), QStringLiteral("&Play"),
                                  desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!form().sequencer().StopRequested(), desktop::Patience);
        // After a stop from pause, each pause entry offers Pause again; the menu caption also
        // carries its shortcut after a tab.
        QCOMPARE(caption(Control::PauseMenu2), QStringLiteral("Pa&use\tP"));
        QCOMPARE(caption(Control::PauseTray), QStringLiteral("Pause"));
        QCOMPARE(caption(Control::Command3), QStringLiteral("Pa&use"));

        QVERIFY(desktop::hotKey(QStringLiteral("r")));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        window().activateWindow();
        QVERIFY(desktop::waitForActive(&window()));
        // P in the window while stopped still turns the pause entry to Resume.
        QVERIFY(desktop::key(QStringLiteral("P")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("&Resume"),
                                  desktop::Patience);
        const Clock::time_point playedAgainAt = Clock::now();
        // A new Play resets the pause entry to Pause and sounds even though P turned it to Resume.
        QVERIFY(desktop::key(QStringLiteral("ctrl+p")));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QVERIFY(toneHeardSince(LongTone, playedAgainAt));
        QCOMPARE(caption(Control::PauseMenu2), QStringLiteral("Pa&use\tP"));

        // With the entry back at Pause, the hot key now pauses.
        QVERIFY(desktop::hotKey(QStringLiteral("p")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::PauseMenu2), QStringLiteral("&Resume"),
                                  desktop::Patience);
        verifySilenceAfter(recorder, Clock::now(), Settled);

        // Stopped and restored, so the last step starts with the window shown and no icon in the
        // tray.
        QVERIFY(desktop::hotKey(QStringLiteral("s")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command2), QStringLiteral("&Play"),
                                  desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!form().sequencer().StopRequested(), desktop::Patience);
        QVERIFY(desktop::hotKey(QStringLiteral("r")));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::trayIconGeometry().isValid(), desktop::Patience);
    }

    // No: the list goes unsaved, and the program closes.
    void ctrlAltXAnsweredNoCloses() {
        // No: nothing is saved and the main window closes.
        const auto asked = answerNextBox(QMessageBox::No);
        QVERIFY(desktop::hotKey(QStringLiteral("x")));
        QTRY_VERIFY_WITH_TIMEOUT(!asked->isEmpty(), desktop::Patience);
        QCOMPARE(*asked, QStringLiteral("Do you wish to save your current playlist configuration "
                                        "before exiting?"));
        // Exactly one close, after the question was answered.
        QTRY_COMPARE_WITH_TIMEOUT(closed->count(), 1, desktop::Patience);
        QVERIFY(!window().isVisible());
        QCOMPARE(desktop::visibleWindows(), QList<QWidget*>{&other});
        // Once closed, the tray host no longer has a place for the icon.
        QVERIFY(!desktop::trayIconGeometry().isValid());
    }
};

// QTest runs the slots in their declared order, which is the order of the road.
QTEST_MAIN(RoadEndToEndTest)
#include "test_road_e2e.moc"
