// The Windows program end to end under wine, driven from outside as a user drives it: keys and
// clicks through the test desktop's X server into wine's virtual desktop, files chosen in the
// system's own file dialog, the tray icon in the virtual desktop's taskbar, and what plays
// recorded from the test sound server that wine's PulseAudio driver plays into.
//
// This program runs on Linux beside wine (the Windows build's tests start it inside
// scripts/with-wine.sh): SONAVEK_WINDOWS_PROGRAM names the sonavek.exe to run.
//
// Wine's own feed to the sound server drops out now and then on a busy machine (gaps of 5-60 ms
// where a native program has none), so the recordings are judged by the order and the length
// of the tones, not by the silence between them.
#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "sink_recorder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

using Clock = SinkRecorder::Clock;

// How long one step (a window showing, a key taking effect) may take on a heavily loaded
// machine before the test gives up on it. Only a failing run waits this long.
constexpr int Patience = 60000;

const QString Title = QStringLiteral("Brumo Sonavek");

struct Tone {
    QString file;
    double frequency;
    double seconds;
};

// The files played, with names outside any ANSI code page among them: the program must open,
// list, save and load them by their wide names.
const QList<Tone> Tones = {
    {QStringLiteral("Пісня-440.mp3"), 440, 1.0},
    {QStringLiteral("歌-660.mp3"), 660, 0.8},
    {QStringLiteral("layer2-990.mp2"), 990, 0.9},
};
const QHash<QString, QString> FixtureOf = {
    {QStringLiteral("Пісня-440.mp3"), QStringLiteral("cbr-440.mp3")},
    {QStringLiteral("歌-660.mp3"), QStringLiteral("vbr-660.mp3")},
    {QStringLiteral("layer2-990.mp2"), QStringLiteral("layer2-990.mp2")},
};

QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(Patience);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool xdotool(const QStringList& arguments) {
    bool ok = false;
    run(QStringLiteral("xdotool"), arguments, &ok);
    return ok;
}

// The program's visible windows with this title, as the X server knows them: in wine's
// virtual desktop each window of a program is a child window of the desktop's.
QStringList visibleWindows(const QString& title = Title) {
    const QString found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + title + '$'});
    return found.isEmpty() ? QStringList{} : found.split(QLatin1Char('\n'));
}

// Every visible window of the program, whatever its title (dialogs, menus).
QStringList visibleProgramWindows() {
    const QString found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), QStringLiteral("sonavek.exe")});
    return found.isEmpty() ? QStringList{} : found.split(QLatin1Char('\n'));
}

QString wineDesktop() {
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                           QStringLiteral("Wine desktop$")})
        .section(QLatin1Char('\n'), 0, 0);
}

// Keys reach wine only while one of its X windows has the focus: the virtual desktop's.
bool focusWine() {
    const QString desktop = wineDesktop();
    return !desktop.isEmpty() &&
           xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), desktop});
}

bool key(const QString& combination) {
    return focusWine() && xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                   QStringLiteral("--delay"), QStringLiteral("40"), combination});
}

bool type(const QString& text) {
    return focusWine() &&
           xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Ctrl and Alt held, the key pressed and let go, then Ctrl and Alt let go: as a person does.
bool hotKey(const QString& name) {
    return focusWine() &&
           xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("keydown"),
                    QStringLiteral("alt"), QStringLiteral("key"), name, QStringLiteral("keyup"),
                    QStringLiteral("alt"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
}

// The virtual desktop's taskbar runs along its bottom edge, its notification area at the right
// end; the program's icon is the only one there.
QPoint trayIcon() {
    const QString geometry =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), wineDesktop()});
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            x = value.toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            y = value.toInt();
        else if (line.startsWith(QLatin1String("WIDTH=")))
            width = value.toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            height = value.toInt();
    }
    return {x + width - 10, y + height - 10};
}

bool clickTrayIcon(int button, int repeat) {
    const QPoint at = trayIcon();
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
                    QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

QString windowsPath(const QString& path) {
    return run(QStringLiteral("winepath"), {QStringLiteral("-w"), path});
}

// The steady tones of a recording, a tone cut by one of wine's short drop-outs taken as one.
struct Heard {
    double frequency;
    double seconds;
};

QList<Heard> heardTones(const Recording& recording) {
    QList<Heard> heard;
    qint64 lastEnd = 0;
    for (const ToneRun& run : toneRuns(recording.samples, recording.rate)) {
        const double gap = recording.seconds(run.begin - lastEnd);
        if (!heard.isEmpty() && sameFrequency(run.frequency, heard.last().frequency) && gap < 0.1)
            heard.last().seconds += recording.seconds(run.frames()) + gap;
        else
            heard.append({run.frequency, recording.seconds(run.frames())});
        lastEnd = run.end;
    }
    return heard;
}

QString describe(const QList<Heard>& heard) {
    QStringList parts;
    for (const Heard& h : heard)
        parts << QStringLiteral("%1 Hz %2 s").arg(h.frequency, 0, 'f', 0).arg(h.seconds, 0, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class WindowsEndToEnd : public QObject {
    Q_OBJECT

    AudioFixtures fixtures;
    QTemporaryDir songs; // the files under their wide names
    QString program = qEnvironmentVariable("SONAVEK_WINDOWS_PROGRAM");
    std::unique_ptr<QProcess> sonavek;
    std::unique_ptr<SinkRecorder> recorder;

    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, Patience);
    }

    void start() {
        QVERIFY2(visibleWindows().isEmpty(), "a window of the program shows before its start");
        sonavek = std::make_unique<QProcess>();
        sonavek->setProcessChannelMode(QProcess::ForwardedChannels);
        sonavek->start(QStringLiteral("wine"), {program});
        QVERIFY2(sonavek->waitForStarted(), qPrintable(sonavek->errorString()));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "the program's window did not show");
    }

    // Waits for a window of the program other than those open now, e.g. a dialog.
    QString waitForNewWindow(const QStringList& before) {
        QString found;
        waitFor([&] {
            for (const QString& window : visibleProgramWindows())
                if (!before.contains(window))
                    found = window;
            return !found.isEmpty();
        });
        return found;
    }

    // Answers the system's file dialog as a person does: the folder typed into the name field,
    // then the names, each in quotes.
    void answerFileDialog(const QStringList& before, const QString& folder,
                          const QStringList& names) {
        const QString dialog = waitForNewWindow(before);
        QVERIFY2(!dialog.isEmpty(), "no file dialog showed");
        QVERIFY(type(windowsPath(folder)));
        QVERIFY(key(QStringLiteral("Return")));
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        QVERIFY(type(quoted.join(QLatin1Char(' '))));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitFor([&] { return !visibleProgramWindows().contains(dialog); }),
                 "the file dialog stayed open");
    }

    void startRecording() {
        recorder = std::make_unique<SinkRecorder>();
        QString error;
        QVERIFY2(recorder->start(&error), qPrintable(error));
    }

    // Records until every tone has played and been followed by silence, then checks that each
    // played whole, in order.
    void verifyHeardInOrder() {
        QList<Heard> heard;
        const bool ended = waitFor([&] {
            recorder->recordUntil(Clock::now());
            const Recording recording = recorder->recording();
            heard = heardTones(recording);
            const qint64 last = lastSound(recording.samples);
            return heard.size() >= Tones.size() && last >= 0 &&
                   recording.seconds(recording.frames() - last) > 1.0;
        });
        qInfo().noquote() << "Heard:" << describe(heard);
        QVERIFY2(ended, qPrintable(QStringLiteral("the list did not play to its end: ") +
                                   describe(heard)));
        QCOMPARE(heard.size(), Tones.size());
        for (int i = 0; i < Tones.size(); ++i) {
            QVERIFY2(sameFrequency(heard[i].frequency, Tones[i].frequency),
                     qPrintable(describe(heard)));
            // Whole: 20 ms analysis windows at either end, and wine's drop-outs inside.
            QVERIFY2(heard[i].seconds > Tones[i].seconds - 0.1 &&
                         heard[i].seconds < Tones[i].seconds + 0.1,
                     qPrintable(describe(heard)));
        }
    }

    bool soundPlays() {
        recorder->recordUntil(Clock::now());
        const Recording recording = recorder->recordingSince(Clock::now() - 300ms);
        return firstSound(recording.samples) >= 0;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(program), "SONAVEK_WINDOWS_PROGRAM names no program");
        QString error;
        QVERIFY2(fixtures.make(&error), qPrintable(error));
        for (const Tone& tone : Tones)
            QVERIFY(
                QFile::copy(fixtures.path(FixtureOf.value(tone.file)), songs.filePath(tone.file)));
    }

    void cleanup() {
        recorder.reset();
        if (QTest::currentTestFailed() && sonavek) {
            sonavek->kill();
            sonavek->waitForFinished();
            run(QStringLiteral("wine"), {QStringLiteral("taskkill"), QStringLiteral("/f"),
                                         QStringLiteral("/im"), QStringLiteral("sonavek.exe")});
            sonavek.reset();
        }
    }

    // Add through the system's dialog, Play: the window goes to the tray, the tones play in
    // order, and a double-click on the tray icon brings the window back.
    void addsThroughTheDialogPlaysAndRestoresFromTheTray() {
        start();
        QStringList names;
        for (const Tone& tone : Tones)
            names << tone.file;
        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+a")));
        answerFileDialog(before, songs.path(), names);
        if (QTest::currentTestFailed())
            return;

        startRecording();
        QVERIFY(key(QStringLiteral("ctrl+p")));
        QVERIFY2(waitFor([] { return visibleWindows().isEmpty(); }),
                 "Play left the window on the screen");
        verifyHeardInOrder();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(clickTrayIcon(1, 2));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "a double-click on the tray icon did not restore the window");
    }

    // From the tray menu back to the window while it plays; then Ctrl+Alt+S stops the sound
    // while the wine desktop has the focus.
    void trayMenuRestoresAndTheHotKeyStops() {
        QVERIFY(sonavek);
        startRecording();
        QVERIFY(key(QStringLiteral("ctrl+p")));
        QVERIFY2(waitFor([] { return visibleWindows().isEmpty(); }),
                 "Play left the window on the screen");
        QVERIFY2(waitFor([this] { return soundPlays(); }), "nothing plays");

        // The menu opens at the icon; Up from no entry chooses the last, "Restore".
        const QStringList before = visibleProgramWindows();
        QVERIFY(clickTrayIcon(3, 1));
        QVERIFY2(!waitForNewWindow(before).isEmpty(), "the tray menu did not open");
        QVERIFY(key(QStringLiteral("Up")));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "Restore in the tray menu did not bring the window back");
        QVERIFY2(soundPlays(), "restoring the window stopped the sound");

        QVERIFY(hotKey(QStringLiteral("s")));
        QVERIFY2(waitFor([this] { return !soundPlays(); }), "Ctrl+Alt+S did not stop the sound");
    }

    // Exit asks whether to save the changed list; Yes, a name in the system's save dialog,
    // and the program ends with the list saved: the wide names in UTF-8, as on Linux.
    void exitAsksToSaveTheListAndSavesIt() {
        QVERIFY(sonavek);
        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+x")));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 2; }),
                 "Exit did not ask whether to save the list");
        QVERIFY(key(QStringLiteral("alt+y")));
        answerFileDialog(before + visibleProgramWindows(), songs.path(),
                         {QStringLiteral("list.ply")});
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(sonavek->waitForFinished(Patience), "the program did not end");
        QCOMPARE(sonavek->exitCode(), 0);
        sonavek.reset();

        QFile list(songs.filePath(QStringLiteral("list.ply")));
        QVERIFY2(list.open(QIODevice::ReadOnly), "no list was saved");
        QByteArray expected;
        for (const Tone& tone : Tones)
            expected += (windowsPath(songs.filePath(tone.file)) + QStringLiteral("\r\n")).toUtf8();
        QCOMPARE(list.readAll(), expected);
    }

    // The saved list, loaded through the system's dialog in a new run, plays the same files.
    void loadsTheSavedListAndPlaysIt() {
        QVERIFY(QFile::exists(songs.filePath(QStringLiteral("list.ply"))));
        start();
        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+l")));
        answerFileDialog(before, songs.path(), {QStringLiteral("list.ply")});
        if (QTest::currentTestFailed())
            return;
        startRecording();
        QVERIFY(key(QStringLiteral("ctrl+p")));
        verifyHeardInOrder();
        if (QTest::currentTestFailed())
            return;
        // The list did not change: Exit ends the program without a question.
        QVERIFY(clickTrayIcon(1, 2));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }), "no window to exit");
        QVERIFY(key(QStringLiteral("ctrl+x")));
        QVERIFY2(sonavek->waitForFinished(Patience), "the program did not end");
        QCOMPARE(sonavek->exitCode(), 0);
        sonavek.reset();
    }
};

QTEST_GUILESS_MAIN(WindowsEndToEnd)
#include "test_windows_e2e.moc"
