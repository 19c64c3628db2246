// Playback through the whole program: real files, chosen in the real file dialogs, play one
// after another into the test desktop's sound server, started and held from the toolbar, the
// File menu and the tray menu while the window waits in the tray. The sink's monitor is
// recorded, so each file's own tone tells what really played, in which order, for how long.
#include "app/application.h"
#include "app/main_window.h"
#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "services/player.h"
#include "sink_recorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

using Clock = SinkRecorder::Clock;

// What a file sounds like when it plays: its tone, between these lengths in seconds.
struct Tone {
    double frequency = 0; // 0: nothing to hear
    double minSeconds = 0;
    double maxSeconds = 0;
};

// 20 ms analysis windows at either end of a tone.
constexpr double kLengthTolerance = 0.045;
// Most silence, in seconds, before a file where the rate or the channels may change, and
// where entries that cannot be played come between two files.
constexpr double kFormatChange = 0.150;
constexpr double kBadEntries = 0.300;
// A recorder that asks for this much at a time lets the sink run with a buffer as deep, as a
// sound card does when nothing asks for less.
constexpr auto kDeepSinkFragment = 2000ms;

Tone steady(double frequency, double seconds) {
    return {frequency, seconds - kLengthTolerance, seconds + kLengthTolerance};
}

// The fixtures these tests play (tests/support/make-audio-fixtures.sh).
Tone toneOf(const QString& file) {
    static const QHash<QString, Tone> tones = {
        {QStringLiteral("cbr-440.mp3"), steady(440, 1.0)},
        {QStringLiteral("vbr-660.mp3"), steady(660, 0.8)},
        {QStringLiteral("mono-22k-880.mp3"), steady(880, 0.6)},
        {QStringLiteral("rate-48k-550.mp3"), steady(550, 0.7)},
        {QStringLiteral("layer2-990.mp2"), steady(990, 0.9)},
        {QStringLiteral("big-tag-770.mp3"), steady(770, 0.5)},
        // 4 kB of garbage cost about a quarter of its 1.5 s.
        {QStringLiteral("corrupt-1100.mp3"), {1100, 1.1, 1.5}},
        {QStringLiteral("empty.mp3"), {}},
    };
    return tones.value(file);
}

struct Heard {
    double frequency;
    double seconds;
    double silenceBefore; // since the tone before ended
};

// The tones of a recording in order. A tone broken up by damage in its file counts once, its
// pieces added up.
QList<Heard> heardTones(const Recording& recording) {
    QList<Heard> heard;
    const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const double seconds = recording.seconds(runs[i].frames());
        if (!heard.isEmpty() &&
            std::abs(heard.last().frequency - runs[i].frequency) < runs[i].frequency * 0.015)
            heard.last().seconds += seconds;
        else
            heard.append({runs[i].frequency, seconds,
                          i > 0 ? recording.seconds(runs[i].begin - runs[i - 1].end) : 0.0});
    }
    return heard;
}

QString describe(const QList<Heard>& heard) {
    QStringList parts;
    for (const Heard& tone : heard)
        parts << QStringLiteral("%1 Hz for %2 s after %3 s")
                     .arg(tone.frequency, 0, 'f', 1)
                     .arg(tone.seconds, 0, 'f', 3)
                     .arg(tone.silenceBefore, 0, 'f', 3);
    return parts.isEmpty() ? QStringLiteral("silence") : parts.join(QStringLiteral(", "));
}

bool matches(const Heard& heard, const Tone& tone) {
    return std::abs(heard.frequency - tone.frequency) < tone.frequency * 0.015 &&
           heard.seconds >= tone.minSeconds && heard.seconds <= tone.maxSeconds;
}

// How the list comes into the program.
enum class Source { ToolbarAdd, CtrlA, LoadPlayList };
// Where Play is chosen.
enum class PlayFrom { Toolbar, TrayMenu, CtrlP, FileMenu };

} // namespace

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(PlayFrom)

class PlaybackEndToEndTest : public QObject {
    Q_OBJECT

    AudioFixtures fixtures;
    QTemporaryDir lists;
    std::unique_ptr<SinkRecorder> recorder;
    std::unique_ptr<Application> app;
    // The Play entries' captions as they changed, since the program started.
    QStringList playCaptions;

    MainWindow& window() { return app->window(); }
    PlayListForm& form() { return app->form(); }
    QString caption(Control control) { return form().controls().caption(control); }
    QSystemTrayIcon& icon() { return app->trayIcon().icon(); }
    bool iconInTray() { return icon().isVisible() && desktop::trayIconGeometry().isValid(); }

    QStringList entries() {
        QStringList texts;
        for (int i = 0; i < form().playList().count(); ++i)
            texts << form().playList().text(i);
        return texts;
    }

    QStringList fixturePaths(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << fixtures.path(name);
        return paths;
    }

    void clickWidget(QWidget* widget) {
        QVERIFY(widget && widget->isVisible());
        desktop::click(widget->mapToGlobal(widget->rect().center()), 1);
    }

    void clickToolbar(ToolbarButton key) {
        clickWidget(window().toolbar()->widgetForAction(window().toolbarButton(key)));
    }

    void chooseFromTray(Control entry) {
        QAction* action = window().action(entry);
        QVERIFY(action);
        QVERIFY(desktop::chooseFromTrayMenu(window().menu(Control::TrayPopupMain), action));
    }

    // Fills the list the way the row says, answering the file dialog that opens.
    void fill(Source source, const QStringList& files) {
        QVERIFY(desktop::waitForActive(&window()));
        QString folder = fixtures.folder();
        QStringList names = files;
        if (source == Source::LoadPlayList) {
            QFile list(lists.filePath(QStringLiteral("list.ply")));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (const QString& path : fixturePaths(files))
                list.write(path.toUtf8() + "\r\n");
            list.close();
            folder = lists.path();
            names = {QStringLiteral("list.ply")};
        }
        // Shared: the answer may come after this function has given up.
        auto answered = std::make_shared<bool>(false);
        desktop::whenModal([answered, folder, names](QWidget* modal) {
            *answered = desktop::chooseFiles(modal, folder, names);
            return *answered;
        });
        switch (source) {
        case Source::ToolbarAdd:
            clickToolbar(ToolbarButton::Add);
            break;
        case Source::CtrlA:
            QVERIFY(desktop::key(QStringLiteral("ctrl+a")));
            break;
        case Source::LoadPlayList:
            QVERIFY(desktop::key(QStringLiteral("ctrl+l")));
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(*answered, desktop::Patience);
        QTRY_COMPARE_WITH_TIMEOUT(entries(), fixturePaths(files), desktop::Patience);
        // Without a window manager nothing hands the focus back to the window when the dialog
        // closes: the user clicks into it.
        window().activateWindow();
    }

    void play(PlayFrom from) {
        switch (from) {
        case PlayFrom::Toolbar:
            clickToolbar(ToolbarButton::Play);
            break;
        case PlayFrom::TrayMenu:
            // The tray menu belongs to the icon: into the tray first.
            QVERIFY(desktop::waitForActive(&window()));
            QVERIFY(desktop::key(QStringLiteral("F5")));
            QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
            chooseFromTray(Control::PlayTray);
            break;
        case PlayFrom::CtrlP:
            QVERIFY(desktop::waitForActive(&window()));
            QVERIFY(desktop::key(QStringLiteral("ctrl+p")));
            break;
        case PlayFrom::FileMenu: {
            QMenu* file = window().menu(Control::filemenu2);
            QMenuBar* bar = window().menuBar();
            QVERIFY(desktop::withPopupMenu(
                file,
                [file, bar] {
                    desktop::click(
                        bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center()), 1);
                    return true;
                },
                [this](QMenu* shown) {
                    QAction* entry = window().action(Control::playmenu2);
                    desktop::click(shown->mapToGlobal(shown->actionGeometry(entry).center()), 1);
                }));
            break;
        }
        }
    }

    // Playing: the window waits in the tray, the icon is there, the captions said Stop. A
    // short list may have ended by the time this looks on a loaded machine: what the captions
    // said while it played is taken from their history.
    void verifyPlayingInTheTray() {
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        QVERIFY(desktop::visibleWindows().isEmpty());
        QCOMPARE(playCaptions.mid(0, 3),
                 (QStringList{QStringLiteral("Command2: &Stop"), QStringLiteral("playmenu2: &Stop"),
                              QStringLiteral("PlayTray: Stop")}));
    }

    // Stopped, by the end of the list or by a stop: the captions say Play again, and the
    // window stays in the tray.
    void verifyStoppedInTheTray() {
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Play"));
        QCOMPARE(caption(Control::playmenu2), QStringLiteral("&Play"));
        QCOMPARE(caption(Control::PlayTray), QStringLiteral("Play"));
        QCOMPARE(form().sequencer().CurrentTrack(), -1);
        QVERIFY(!window().isVisible());
        QVERIFY(desktop::visibleWindows().isEmpty());
        QVERIFY(iconInTray());
    }

    void waitForTheListToEnd() {
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command2), QStringLiteral("&Play"),
                                  desktop::Patience);
        QVERIFY(recorder->recordUntil(Clock::now() + 800ms)); // what the output still held
    }

    // Records until some sound has come.
    bool waitForSound() {
        return QTest::qWaitFor([this] { return firstSound(recorder->recording().samples) >= 0; },
                               desktop::Patience);
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures.make(&error, true), qPrintable(error));
        QVERIFY(lists.isValid());
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("playback hides the window into the tray: this needs a tray host");
    }

    void init() {
        // The sink at full volume before the program reads it at start-up.
        recorder = std::make_unique<SinkRecorder>();
        QString error;
        QVERIFY2(recorder->start(&error), qPrintable(error));
        app = std::make_unique<Application>();
        app->Main();
        playCaptions.clear();
        connect(&form().controls(), &ControlState::changed, this,
                [this](Control control, ControlField field) {
                    const bool playEntry = control == Control::Command2 ||
                                           control == Control::playmenu2 ||
                                           control == Control::PlayTray;
                    if (playEntry && field == ControlField::Caption)
                        playCaptions << sonavek::objectName(control) + QStringLiteral(": ") +
                                            caption(control);
                });
    }

    void cleanup() {
        app.reset();
        recorder.reset();
    }

    // Each file whole and in order, with next to no silence where the format changes or
    // entries that cannot be played come between.
    void playsTheListOneFileAfterAnother_data() {
        // Neighbouring tones differ by far more than the analysis takes for one tone (12 %):
        // no silence need part them.
        QTest::addColumn<Source>("source");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<PlayFrom>("playFrom");
        QTest::addColumn<bool>("deepSink");
        QTest::newRow("added with the toolbar, played from the toolbar")
            << Source::ToolbarAdd
            << QStringList{"layer2-990.mp2", "cbr-440.mp3", "mono-22k-880.mp3"} << PlayFrom::Toolbar
            << false;
        // An empty file and a damaged one: what cannot be decoded is skipped.
        QTest::newRow("loaded from a play list, played from the tray menu")
            << Source::LoadPlayList
            << QStringList{"rate-48k-550.mp3", "empty.mp3", "big-tag-770.mp3", "corrupt-1100.mp3",
                           "vbr-660.mp3"}
            << PlayFrom::TrayMenu << false;
        QTest::newRow("added with Ctrl+A, played with Ctrl+P")
            << Source::CtrlA << QStringList{"vbr-660.mp3", "mono-22k-880.mp3"} << PlayFrom::CtrlP
            << false;
        QTest::newRow("loaded from a play list, played from the opened File menu")
            << Source::LoadPlayList << QStringList{"layer2-990.mp2", "cbr-440.mp3"}
            << PlayFrom::FileMenu << false;
        // A sink with a deep buffer starts a stream that ran dry, or a new one, a second late.
        QTest::newRow("bad entries and changes of format, deep sink buffer")
            << Source::LoadPlayList
            << QStringList{"layer2-990.mp2",   "missing.mp3", "folder.mp3", "cbr-440.mp3",
                           "mono-22k-880.mp3", "empty.mp3",   "vbr-660.mp3"}
            << PlayFrom::CtrlP << true;
    }
    void playsTheListOneFileAfterAnother() {
        QFETCH(Source, source);
        QFETCH(QStringList, files);
        QFETCH(PlayFrom, playFrom);
        QFETCH(bool, deepSink);
        if (deepSink) {
            // PipeWire runs its graph by its own quantum: long fragments only make the
            // recording late.
            if (qgetenv("SONAVEK_SOUND_SERVER") == "pipewire")
                QSKIP("the deep sink buffer is made on PulseAudio's null sink");
            recorder = std::make_unique<SinkRecorder>(
                QStringLiteral("speakers"), SinkRecorder::Volume::SetFull, kDeepSinkFragment);
            QString error;
            QVERIFY2(recorder->start(&error), qPrintable(error));
        }
        QVERIFY(QDir().mkpath(fixtures.path(QStringLiteral("folder.mp3"))));
        fill(source, files);
        if (QTest::currentTestFailed())
            return;

        play(playFrom);
        if (QTest::currentTestFailed())
            return;
        verifyPlayingInTheTray();
        waitForTheListToEnd();
        verifyStoppedInTheTray();

        QList<Tone> expected;
        // The most silence before each tone: more where bad entries come before it.
        QList<double> mostSilence;
        bool badEntriesBefore = false;
        for (const QString& file : files) {
            if (toneOf(file).frequency > 0) {
                expected << toneOf(file);
                mostSilence << (badEntriesBefore ? kBadEntries : kFormatChange);
                badEntriesBefore = false;
            } else {
                badEntriesBefore = true;
            }
        }
        const QList<Heard> heard = heardTones(recorder->recording());
        qInfo().noquote() << "Heard:" << describe(heard);
        QVERIFY2(heard.size() == expected.size(), qPrintable(describe(heard)));
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY2(matches(heard[i], expected[i]), qPrintable(describe(heard)));
            QVERIFY2(i == 0 || heard[i].silenceBefore < mostSilence[i],
                     qPrintable(describe(heard)));
        }
    }

    // An entry that is not an MP3 or MP2 file halts the list where it stands: the captions
    // still say Stop, and the files after it never play.
    void haltsAtAnEntryThatIsNoAudioFile() {
        fill(Source::LoadPlayList, {"cbr-440.mp3", "notes.txt", "vbr-660.mp3"});
        play(PlayFrom::Toolbar);
        verifyPlayingInTheTray();
        QTRY_COMPARE_WITH_TIMEOUT(form().sequencer().CurrentTrack(), 1, desktop::Patience);
        QVERIFY(recorder->recordUntil(Clock::now() + 1500ms));
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(form().sequencer().CurrentTrack(), 1);
        const QList<Heard> heard = heardTones(recorder->recording());
        QVERIFY2(heard.size() == 1 && matches(heard[0], toneOf("cbr-440.mp3")),
                 qPrintable(describe(heard)));

        chooseFromTray(Control::PlayTray); // reads "Stop"
        verifyStoppedInTheTray();
    }

    void stopSilencesTheOutput() {
        // A minute's tone, then another.
        fill(Source::LoadPlayList, {"long-128k.mp3", "vbr-660.mp3"});
        play(PlayFrom::Toolbar);
        verifyPlayingInTheTray();
        QVERIFY(waitForSound());

        chooseFromTray(Control::PlayTray); // reads "Stop"
        const Clock::time_point stoppedAt = Clock::now();
        // The stop has completed.
        QTRY_VERIFY_WITH_TIMEOUT(!form().sequencer().StopRequested(), desktop::Patience);
        verifyStoppedInTheTray();
        QVERIFY(recorder->recordUntil(stoppedAt + 1500ms));

        const Recording recording = recorder->recording();
        const QList<Heard> heard = heardTones(recording);
        QVERIFY2(heard.size() == 1 && std::abs(heard[0].frequency - 440) < 6.6 &&
                     heard[0].seconds < 55,
                 qPrintable(describe(heard)));
        // Well within the time the rest of the tone would have taken, the output is silent.
        const auto after =
            recording.between(recording.frameAt(stoppedAt + 300ms), recording.frames());
        QVERIFY(!after.empty());
        QCOMPARE(firstSound(after), -1);
    }

    // A seek in the last moments of a file, while its end still sounds, goes from that file:
    // a file's end counts once it has been heard.
    void seekInTheLastMomentsOfAFile_data() {
        QTest::addColumn<bool>("next");
        QTest::addColumn<QList<double>>("tones");
        // Neighbours apart by far more than the tone analysis's tolerance: a join without a
        // gap is told by the change of tone alone.
        QTest::newRow("next: the third file") << true << QList<double>{440, 660, 880, 550};
        QTest::newRow("previous: the first file")
            << false << QList<double>{440, 660, 440, 660, 880, 550};
    }
    void seekInTheLastMomentsOfAFile() {
        QFETCH(bool, next);
        QFETCH(QList<double>, tones);
        fill(Source::LoadPlayList,
             {"cbr-440.mp3", "vbr-660.mp3", "mono-22k-880.mp3", "rate-48k-550.mp3"});
        // The second file has been read to its end; the last of it is still to be heard.
        int endings = 0;
        connect(&app->player(), &Player::endingSoon, this, [&] {
            if (++endings == 2)
                next ? form().nextmenu_Click() : form().prevmenu_Click();
        });
        play(PlayFrom::Toolbar);
        verifyPlayingInTheTray();
        waitForTheListToEnd();
        QVERIFY(endings >= 2);

        const QList<Heard> heard = heardTones(recorder->recording());
        QList<double> frequencies;
        for (const Heard& tone : heard)
            frequencies << tone.frequency;
        QVERIFY2(frequencies.size() == tones.size(), qPrintable(describe(heard)));
        for (int i = 0; i < tones.size(); ++i)
            QVERIFY2(std::abs(frequencies[i] - tones[i]) < tones[i] * 0.015,
                     qPrintable(describe(heard)));
    }

    // Closing the program while the list plays ends the sound with the window.
    void closingEndsTheSound() {
        fill(Source::LoadPlayList, {"long-128k.mp3"}); // loaded as it is: no save question
        play(PlayFrom::Toolbar);
        verifyPlayingInTheTray();
        QVERIFY(waitForSound());
        QSignalSpy closed(&window(), &MainWindow::closed);

        chooseFromTray(Control::ExitTray);
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, desktop::Patience);
        const Clock::time_point closedAt = Clock::now();
        QVERIFY(!window().isVisible());
        QVERIFY(recorder->recordUntil(closedAt + 1500ms));

        const Recording recording = recorder->recording();
        QVERIFY(firstSound(recording.samples) >= 0); // it did play
        const auto after =
            recording.between(recording.frameAt(closedAt + 300ms), recording.frames());
        QVERIFY(!after.empty());
        QCOMPARE(firstSound(after), -1);
    }

    // Pause holds the sound where it is; Resume carries on from there, so the tone, broken by
    // the pause, still lasts exactly as long as its file.
    void pauseHoldsAndResumeGoesOn() {
        fill(Source::LoadPlayList, {"steady-600.mp3"});
        play(PlayFrom::Toolbar);
        verifyPlayingInTheTray();
        QVERIFY(waitForSound());

        chooseFromTray(Control::PauseTray);
        const Clock::time_point pausedAt = Clock::now();
        QCOMPARE(caption(Control::PauseMenu2), QStringLiteral("&Resume"));
        QCOMPARE(caption(Control::PauseTray), QStringLiteral("Resume"));
        QCOMPARE(caption(Control::Command3), QStringLiteral("&Resume"));
        QVERIFY(recorder->recordUntil(pausedAt + 1s));
        QCOMPARE(caption(Control::Command2), QStringLiteral("&Stop"));

        const Clock::time_point resumedAt = Clock::now(); // at the latest
        chooseFromTray(Control::PauseTray);               // reads "Resume"
        QCOMPARE(caption(Control::PauseMenu2), QStringLiteral("Pa&use"));
        QCOMPARE(caption(Control::PauseTray), QStringLiteral("Pause"));
        QCOMPARE(caption(Control::Command3), QStringLiteral("Pa&use"));
        waitForTheListToEnd();
        verifyStoppedInTheTray();

        const Recording recording = recorder->recording();
        const auto held =
            recording.between(recording.frameAt(pausedAt + 300ms), recording.frameAt(resumedAt));
        QVERIFY(!held.empty());
        QCOMPARE(firstSound(held), -1);
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        QList<Heard> pieces;
        for (const ToneRun& run : runs)
            pieces.append({run.frequency, recording.seconds(run.frames()), 0.0});
        QVERIFY2(pieces.size() == 2, qPrintable(describe(pieces)));
        for (const Heard& piece : pieces)
            QVERIFY2(std::abs(piece.frequency - 600) < 9, qPrintable(describe(pieces)));
        QVERIFY2(std::abs(pieces[0].seconds + pieces[1].seconds - 8.0) < kLengthTolerance,
                 qPrintable(describe(pieces)));
    }
};

QTEST_MAIN(PlaybackEndToEndTest)
#include "test_playback_e2e.moc"
