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

// The files chosen in the file dialog. Their names are typed, and xdotool cannot type every
// character into wine reliably (it drops some of those it must map to a spare key first), so
// these keep to ASCII; wide names are the Windows audio file's and play list's tests.
const QList<Tone> Typed = {
    {QStringLiteral("cbr-440.mp3"), 440, 1.0},
    {QStringLiteral("vbr-660.mp3"), 660, 0.8},
    {QStringLiteral("layer2-990.mp2"), 990, 0.9},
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
    QTemporaryDir songs; // the files the dialog chooses from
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
        // Wine's output device has no volume that can be set, so the program says so before
        // its window shows: the warning first, OK, then the window.
        QStringList warning;
        QVERIFY2(waitFor([&] { return (warning = visibleWindows()).size() == 1; }),
                 "the program showed nothing");
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitFor([&] {
                     const QStringList shown = visibleWindows();
                     return shown.size() == 1 && shown != warning;
                 }),
                 "the program's window did not show after the warning about the volume");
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
        // Several names each in quotes; one as it is (a save dialog takes quotes literally).
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        QVERIFY(type(names.size() == 1 ? names.constFirst() : quoted.join(QLatin1Char(' '))));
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
    void verifyHeardInOrder(const QList<Tone>& Tones) {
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

    void addTypedFiles() {
        QStringList names;
        for (const Tone& tone : Typed)
            names << tone.file;
        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+a")));
        answerFileDialog(before, songs.path(), names);
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(program), "SONAVEK_WINDOWS_PROGRAM names no program");
        QString error;
        QVERIFY2(fixtures.make(&error), qPrintable(error));
        for (const Tone& tone : Typed)
            QVERIFY(QFile::copy(fixtures.path(tone.file), songs.filePath(tone.file)));
    }

    // Each case starts the program afresh; what it leaves running goes.
    void cleanup() {
        recorder.reset();
        if (sonavek) {
            run(QStringLiteral("wine"), {QStringLiteral("taskkill"), QStringLiteral("/f"),
                                         QStringLiteral("/im"), QStringLiteral("sonavek.exe")});
            sonavek->waitForFinished(Patience);
            sonavek.reset();
            QVERIFY2(waitFor([] { return visibleProgramWindows().isEmpty(); }),
                     "the program's windows stayed after it was ended");
        }
    }

    // Add through the system's dialog, Play: the window goes to the tray, the tones play in
    // order, and a double-click on the tray icon brings the window back.
    void addsThroughTheDialogPlaysAndRestoresFromTheTray() {
        start();
        addTypedFiles();
        if (QTest::currentTestFailed())
            return;

        startRecording();
        QVERIFY(key(QStringLiteral("ctrl+p")));
        QVERIFY2(waitFor([] { return visibleWindows().isEmpty(); }),
                 "Play left the window on the screen");
        verifyHeardInOrder(Typed);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(clickTrayIcon(1, 2));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "a double-click on the tray icon did not restore the window");
    }
};

QTEST_GUILESS_MAIN(WindowsEndToEnd)
#include "test_windows_e2e.moc"
