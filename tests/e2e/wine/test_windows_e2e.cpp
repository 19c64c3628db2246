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
#include <cmath>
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
    QString fixture = file; // the test file it is a copy of
};

// The files chosen in the file dialog. Their names are typed, and xdotool cannot type every
// character into wine reliably (it drops some of those it must map to a spare key first), so
// these keep to ASCII; wide names are the Windows audio file's and play list's tests.
const QList<Tone> Typed = {
    {QStringLiteral("cbr-440.mp3"), 440, 1.0},
    {QStringLiteral("vbr-660.mp3"), 660, 0.8},
    {QStringLiteral("layer2-990.mp2"), 990, 0.9},
};
// A tone long enough to act on while it plays, then one that must not follow once stopped.
const QList<Tone> StoppedEarly = {
    {QStringLiteral("steady-600.mp3"), 600, 8.0},
    {QStringLiteral("cbr-440.mp3"), 440, 1.0},
};

// Names outside every ANSI code page: wide characters all the way from the dialog to the file.
const QList<Tone> Wide = {
    {QStringLiteral("Пісня-440.mp3"), 440, 1.0, QStringLiteral("cbr-440.mp3")},
    {QStringLiteral("歌-660.mp3"), 660, 0.8, QStringLiteral("vbr-660.mp3")},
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

// A system-wide hot key: the key pressed and released while Ctrl and Alt are held, into wine
// (whose keyboard hook sees keys only while one of wine's windows has the focus).
bool hotKey(const QString& keyName) {
    return focusWine() &&
           xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt"), QStringLiteral("key"),
                    keyName, QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
}

// Puts text on the X clipboard, which wine shares with its programs: xclip stays to serve it.
bool setClipboard(const QString& text) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    return xclip.waitForFinished(Patience) && xclip.exitCode() == 0;
}

bool type(const QString& text) {
    return focusWine() &&
           xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a window of wine's virtual desktop is on the screen. xdotool counts a child window's
// place twice; xwininfo gives it as it is.
Geometry geometryOf(const QString& window) {
    Geometry g;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.trimmed()});
    for (const QString& raw : info.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QLatin1String("Absolute upper-left X:")))
            g.x = value;
        else if (line.startsWith(QLatin1String("Absolute upper-left Y:")))
            g.y = value;
        else if (line.startsWith(QLatin1String("Width:")))
            g.width = value;
        else if (line.startsWith(QLatin1String("Height:")))
            g.height = value;
    }
    return g;
}

bool clickAt(QPoint at) {
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// The virtual desktop's taskbar runs along its bottom edge, its notification area at the right
// end; the program's icon is the only one there.
QPoint trayIcon() {
    const Geometry desktop = geometryOf(wineDesktop());
    return {desktop.x + desktop.width - 10, desktop.y + desktop.height - 10};
}

// What the screen shows in a small square around the tray icon's place, as ImageMagick reads it
// from the X server: the icon is drawn into the taskbar, no window of its own to wait for.
QString trayIconPixels() {
    const QPoint at = trayIcon();
    return run(QStringLiteral("import"),
               {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                QStringLiteral("8x8+%1+%2").arg(at.x() - 4).arg(at.y() - 4),
                QStringLiteral("txt:-")});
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

// The steady tones of a recording, a tone cut by one of wine's drop-outs taken as one.
struct Heard {
    double frequency;
    double seconds;
};

// The same tone: wine's drop-outs cut waves short, which moves the frequency measured over a
// short stretch by a few per cent; the tones used differ by a third or more.
bool sameTone(double heard, double played) {
    return std::abs(heard - played) <= 0.08 * played;
}

// Where a drop-out cuts a tone, the few windows around the cut measure some other frequency
// (990 Hz heard as 0.12 s, then 648 Hz for 0.06 s, then 990 Hz again). Every tone played is
// 0.8 s or longer, so a run this short is such a cut, never a tone.
constexpr double DropOutSeconds = 0.1;
// A tone broken by a drop-out, with the cut's own windows, stays one tone across this much.
constexpr double DropOutGapSeconds = 0.2;

QList<Heard> heardTones(const Recording& recording) {
    QList<Heard> heard;
    qint64 lastEnd = 0;
    for (const ToneRun& run : toneRuns(recording.samples, recording.rate)) {
        const double seconds = recording.seconds(run.frames());
        if (seconds < DropOutSeconds)
            continue;
        const double gap = recording.seconds(run.begin - lastEnd);
        if (!heard.isEmpty() && sameTone(run.frequency, heard.last().frequency) &&
            gap < DropOutGapSeconds)
            heard.last().seconds += seconds + gap;
        else
            heard.append({run.frequency, seconds});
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
        // A click on it first: wine may have left the focus with a program ended before.
        const Geometry box = geometryOf(warning.constFirst());
        QVERIFY(clickAt({box.x + box.width / 2, box.y + box.height / 3}));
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
    // then the names, each in quotes, typed or pasted.
    enum class Entry { Typed, Pasted };
    void answerFileDialog(const QStringList& before, const QString& folder,
                          const QStringList& names, Entry entry = Entry::Typed) {
        const QString dialog = waitForNewWindow(before);
        QVERIFY2(!dialog.isEmpty(), "no file dialog showed");
        QVERIFY(type(windowsPath(folder)));
        QVERIFY(key(QStringLiteral("Return")));
        // Several names each in quotes; one as it is (a save dialog takes quotes literally).
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        const QString answer = names.size() == 1 ? names.constFirst() : quoted.join(u' ');
        if (entry == Entry::Pasted)
            QVERIFY(setClipboard(answer) && key(QStringLiteral("ctrl+v")));
        else
            QVERIFY(type(answer));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitFor([&] { return !visibleProgramWindows().contains(dialog); }),
                 "the file dialog stayed open");
    }

    // Answers the system's save dialog with the whole path of the file, as a person may type it.
    void answerSaveDialog(const QStringList& before, const QString& path) {
        const QString dialog = waitForNewWindow(before);
        QVERIFY2(!dialog.isEmpty(), "no save dialog showed");
        QVERIFY(type(windowsPath(path)));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(waitFor([&] { return !visibleProgramWindows().contains(dialog); }),
                 "the save dialog stayed open");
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
            QVERIFY2(sameTone(heard[i].frequency, Tones[i].frequency), qPrintable(describe(heard)));
            // Whole: 20 ms analysis windows at either end, and wine's drop-outs inside.
            QVERIFY2(heard[i].seconds > Tones[i].seconds - 0.1 &&
                         heard[i].seconds < Tones[i].seconds + 0.1,
                     qPrintable(describe(heard)));
        }
    }

    // The program started afresh with these files added through the system's dialog.
    void startWith(const QList<Tone>& tones, Entry entry = Entry::Typed) {
        start();
        if (!QTest::currentTestFailed())
            addFiles(tones, entry);
    }

    // The tray menu, opened by a right-click on the icon; empty when none opened.
    QString openTrayMenu() {
        const QStringList before = visibleProgramWindows();
        if (!clickTrayIcon(3, 1))
            return {};
        return waitForNewWindow(before);
    }

    // The tray menu's last entry is Restore.
    void chooseRestore(const QString& menu) {
        const Geometry entries = geometryOf(menu);
        QVERIFY(clickAt({entries.x + 40, entries.y + entries.height - 10}));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "the tray menu's Restore did not bring the window back");
    }

    // Play while recording: the window goes to the tray.
    void playIntoTheTray() {
        startRecording();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(key(QStringLiteral("ctrl+p")));
        QVERIFY2(waitFor([] { return visibleWindows().isEmpty(); }),
                 "Play left the window on the screen");
    }

    void addFiles(const QList<Tone>& tones, Entry entry = Entry::Typed) {
        QStringList names;
        for (const Tone& tone : tones)
            names << tone.file;
        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+a")));
        answerFileDialog(before, songs.path(), names, entry);
    }

    // The play list file as the program writes it: each path in the system's form, CR LF.
    QByteArray listFileOf(const QList<Tone>& tones) {
        QByteArray expected;
        for (const Tone& tone : tones)
            expected += windowsPath(songs.filePath(tone.file)).toUtf8() + "\r\n";
        return expected;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(program), "SONAVEK_WINDOWS_PROGRAM names no program");
        QString error;
        QVERIFY2(fixtures.make(&error), qPrintable(error));
        for (const QList<Tone>& tones : {Typed, StoppedEarly, Wide})
            for (const Tone& tone : tones)
                if (!QFile::exists(songs.filePath(tone.file)))
                    QVERIFY(QFile::copy(fixtures.path(tone.fixture), songs.filePath(tone.file)));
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
        startWith(Typed);
        if (QTest::currentTestFailed())
            return;

        playIntoTheTray();
        if (QTest::currentTestFailed())
            return;
        verifyHeardInOrder(Typed);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(clickTrayIcon(1, 2));
        QVERIFY2(waitFor([] { return visibleWindows().size() == 1; }),
                 "a double-click on the tray icon did not restore the window");
    }

    // While the list plays with the window in the tray, the stop hot key stops it; the tray
    // menu's Restore brings the window back; the exit hot key asks whether to save the changed
    // list, and Yes saves it through the system's save dialog before the program ends.
    void hotKeysTrayMenuAndExitWithTheSaveQuestion() {
        startWith(StoppedEarly);
        if (QTest::currentTestFailed())
            return;

        playIntoTheTray();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(waitFor([&] {
                     recorder->recordUntil(Clock::now());
                     return !heardTones(recorder->recording()).isEmpty();
                 }),
                 "the first file did not start playing");
        QVERIFY(hotKey(QStringLiteral("s")));
        // Stopped: silence from then on, where the first tone had seconds to go and another
        // file was to follow.
        QList<Heard> heard;
        QVERIFY2(waitFor([&] {
                     recorder->recordUntil(Clock::now());
                     const Recording recording = recorder->recording();
                     heard = heardTones(recording);
                     const qint64 last = lastSound(recording.samples);
                     return last >= 0 && recording.seconds(recording.frames() - last) > 2.0;
                 }),
                 "the stop hot key did not stop the music");
        QCOMPARE(heard.size(), 1);
        QVERIFY2(sameTone(heard[0].frequency, StoppedEarly[0].frequency),
                 qPrintable(describe(heard)));
        QVERIFY2(heard[0].seconds < StoppedEarly[0].seconds - 0.5, qPrintable(describe(heard)));

        const QString menu = openTrayMenu();
        QVERIFY2(!menu.isEmpty(), "a right-click on the tray icon opened no menu");
        chooseRestore(menu);
        if (QTest::currentTestFailed())
            return;

        // Exit by hot key: the question, Yes, the save dialog, and the list in the file.
        QStringList before = visibleProgramWindows();
        QVERIFY(hotKey(QStringLiteral("x")));
        const QString question = waitForNewWindow(before);
        QVERIFY2(!question.isEmpty(), "the exit hot key asked nothing about the changed list");
        // A click on the question gives it the keys wherever wine left the focus; Return is Yes.
        const Geometry box = geometryOf(question);
        QVERIFY(clickAt({box.x + box.width / 2, box.y + box.height / 3}));
        before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("Return")));
        answerSaveDialog(before, songs.filePath(QStringLiteral("kept.ply")));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(sonavek->waitForFinished(Patience), "the program did not end after saving");
        QFile saved(songs.filePath(QStringLiteral("kept.ply")));
        QVERIFY2(saved.open(QIODevice::ReadOnly), "nothing was saved");
        QCOMPARE(saved.readAll(), listFileOf(StoppedEarly));
    }

    // The tray menu, opened by a right-click on the icon while the window is in the tray,
    // closes on Esc and on a click outside it, as a menu of the program in front does, and opens
    // again after each; its Restore then brings the window back.
    void trayMenuClosesOnEscapeAndOnAClickElsewhere() {
        start();
        if (QTest::currentTestFailed())
            return;
        // The icon comes with the first hide: the taskbar's end is bare until then.
        const QString bare = trayIconPixels();
        QVERIFY(!bare.isEmpty());
        QVERIFY(key(QStringLiteral("F5")));
        QVERIFY2(waitFor([] { return visibleWindows().isEmpty(); }),
                 "Minimize as Tray Icon left the window on the screen");
        QVERIFY2(waitFor([&] { return trayIconPixels() != bare; }), "no tray icon showed");

        const Geometry desktop = geometryOf(wineDesktop());
        const struct {
            const char* how;
            std::function<bool(const Geometry& menu)> close;
        } closings[] = {
            // Wine's virtual desktop gives a key typed while the pointer rests on its taskbar to
            // the taskbar, wherever the foreground is: the pointer goes onto the menu's top
            // edge first, on no entry.
            {"Esc",
             [](const Geometry& menu) {
                 return xdotool({QStringLiteral("mousemove"),
                                 QString::number(menu.x + menu.width / 2),
                                 QString::number(menu.y + 1)}) &&
                        key(QStringLiteral("Escape"));
             }},
            {"a click outside it",
             [&](const Geometry&) {
                 return clickAt({desktop.x + desktop.width / 4, desktop.y + desktop.height / 4});
             }},
        };
        for (const auto& closing : closings) {
            const QString menu = openTrayMenu();
            QVERIFY2(!menu.isEmpty(), "a right-click on the tray icon opened no menu");
            QVERIFY(closing.close(geometryOf(menu)));
            QVERIFY2(waitFor([&] { return !visibleProgramWindows().contains(menu); }),
                     qPrintable(QStringLiteral("the tray menu stayed open after ") +
                                QLatin1String(closing.how)));
            QVERIFY2(visibleWindows().isEmpty(), "closing the tray menu brought the window back");
        }

        const QString menu = openTrayMenu();
        QVERIFY2(!menu.isEmpty(), "the tray menu did not open again");
        chooseRestore(menu);
    }

    // Names outside every ANSI code page (Cyrillic, CJK), pasted into the system's dialog: added,
    // kept as they are in the saved list, and played in order.
    void wideNamesAreAddedSavedAndPlayed() {
        startWith(Wide, Entry::Pasted);
        if (QTest::currentTestFailed())
            return;

        const QStringList before = visibleProgramWindows();
        QVERIFY(key(QStringLiteral("ctrl+s")));
        answerSaveDialog(before, songs.filePath(QStringLiteral("wide.ply")));
        if (QTest::currentTestFailed())
            return;
        // Written as the dialog closes, in one piece (saved aside, then renamed).
        QFile saved(songs.filePath(QStringLiteral("wide.ply")));
        QVERIFY2(waitFor([&] { return saved.exists(); }), "nothing was saved");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), listFileOf(Wide));

        playIntoTheTray();
        if (QTest::currentTestFailed())
            return;
        verifyHeardInOrder(Wide);
    }
};

QTEST_GUILESS_MAIN(WindowsEndToEnd)
#include "test_windows_e2e.moc"
