// The soak: the whole program, in the test desktop, driven for SOAK_MINUTES (default 30) with
// random commands over short good and bad files, checked at checkpoints, its resident memory
// sampled. Fails when a checkpoint fails, when the program ends or stops answering, or when
// its memory grows by 2 MB or more after the first minute.
//
// Environment: SOAK_MINUTES, SOAK_SEED (a run with the seed printed at its start takes the
// same random choices; the desktop's timing may still differ), SOAK_CHECKPOINT_SECONDS
// (default 30). Run it with `make soak`.
#include "app/application.h"
#include "app/main_window.h"
#include "audio_fixtures.h"
#include "checkpoint.h"
#include "desktop/app_identity.h"
#include "desktop_driver.h"
#include "dialog_answerer.h"
#include "random_commands.h"
#include "resident_memory.h"
#include "soak_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <malloc.h>

using namespace sonavek;
using namespace sonavek::soak;

namespace {

void say(const QString& line) {
    std::printf("soak: %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Under AddressSanitizer freed memory waits in a quarantine, so resident memory grows whatever
// the program does: there the leak checker, at the end, judges memory instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryJudged = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryJudged = false;
#else
constexpr bool MemoryJudged = true;
#endif
#else
constexpr bool MemoryJudged = true;
#endif

qint64 fromEnvironment(const char* name, qint64 fallback) {
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

QString megabytes(qint64 kb) {
    return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

// The short files Add chooses from: good ones of every kind, and bad ones.
const QStringList AudioFiles = {"cbr-440.mp3",      "vbr-660.mp3",      "mono-22k-880.mp3",
                                "rate-48k-550.mp3", "layer2-990.mp2",   "steady-600.mp3",
                                "big-tag-770.mp3",  "corrupt-1100.mp3", "truncated-1320.mp3",
                                "empty.mp3",        "notes.txt"};

// Play lists for Load: good entries, bad ones, and entries that do not exist.
bool writePlayLists(const QString& audio, const QString& folder, QStringList* names) {
    const QHash<QString, QStringList> lists = {
        {"good.ply", {"cbr-440.mp3", "layer2-990.mp2", "mono-22k-880.mp3", "rate-48k-550.mp3"}},
        {"bad.ply",
         {"empty.mp3", "notes.txt", "gone.mp3", "corrupt-1100.mp3", "truncated-1320.mp3"}},
        {"mixed.ply", {"vbr-660.mp3", "gone.mp2", "big-tag-770.mp3", "empty.mp3", "cbr-440.mp3"}},
    };
    for (auto list = lists.begin(); list != lists.end(); ++list) {
        QFile file(QDir(folder).filePath(list.key()));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (const QString& entry : list.value())
            file.write(QDir(audio).filePath(entry).toUtf8() + "\r\n");
        *names << list.key();
    }
    return true;
}

// The program's objects: the widgets, and every object in the trees of the application and
// of the top-level widgets. A count that climbs from minute to minute is an object made per
// command and never deleted.
int liveObjects() {
    int count = 0;
    const auto countTree = [&count](const QObject* root, auto& self) -> void {
        ++count;
        for (const QObject* child : root->children())
            self(child, self);
    };
    countTree(qApp, countTree);
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (!window->parent())
            countTree(window, countTree);
    return count;
}

// What malloc hands out, and what it holds free: resident memory that grows while the first
// stays level is memory kept for reuse, not memory lost.
qint64 mallocInUseKb() {
    return qint64(mallinfo2().uordblks / 1024);
}
qint64 mallocFreeKb() {
    return qint64(mallinfo2().fordblks / 1024);
}

// The widgets by class, the most numerous first: where a climbing count comes from.
QString widgetClasses() {
    QHash<QString, int> counts;
    for (const QWidget* w : QApplication::allWidgets())
        ++counts[QString::fromLatin1(w->metaObject()->className())];
    QList<std::pair<int, QString>> sorted;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.rbegin(), sorted.rend());
    QStringList top;
    for (const auto& [count, name] : sorted.mid(0, 6))
        top << QStringLiteral("%1 %2").arg(name).arg(count);
    return top.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavek"));
    QApplication::setOrganizationName(QStringLiteral("Brumo Roridozerer"));
    QApplication::setDesktopFileName(appId);

    const qint64 minutes = fromEnvironment("SOAK_MINUTES", 30);
    const quint64 seed =
        quint64(fromEnvironment("SOAK_SEED", qint64(QRandomGenerator::global()->bounded(1 << 30))));
    const qint64 checkpointEvery = fromEnvironment("SOAK_CHECKPOINT_SECONDS", 30) * 1000;
    say(QStringLiteral("seed %1, %2 min (replay with SOAK_SEED=%1)").arg(seed).arg(minutes));

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        say(QStringLiteral("FAILED: no tray host; run it in the test desktop (make soak)"));
        return 1;
    }
    test::AudioFixtures fixtures;
    QTemporaryDir lists;
    QTemporaryDir saves;
    QStringList listNames;
    QString error;
    if (!fixtures.make(&error, true) ||
        !writePlayLists(fixtures.folder(), lists.path(), &listNames)) {
        say(QStringLiteral("FAILED: could not make the files: ") + error);
        return 1;
    }
    // The sink at full volume before the program reads it at start-up.
    QProcess::execute(QStringLiteral("pactl"), {"set-sink-volume", "speakers", "100%"});
    QProcess::execute(QStringLiteral("pactl"), {"set-sink-mute", "speakers", "0"});

    QRandomGenerator random(seed);
    Application app;
    SoakContext soak{app,          random,    fixtures.folder(), AudioFiles,
                     lists.path(), listNames, saves.path()};
    bool programEnded = false;
    QObject::connect(&app.window(), &MainWindow::closed, [&programEnded] { programEnded = true; });
    DialogAnswerer answerer(soak); // start-up messages come before the window shows
    app.Main();

    RandomCommands commands(soak);
    Checkpoint checkpoint(soak, answerer, QStringLiteral("long-128k.mp3"));
    MemoryFigures memory;
    QElapsedTimer clock;
    clock.start();
    QTimer sampler;
    sampler.setInterval(5000);
    int commandsRun = 0;
    int checkpointsPassed = 0;
    // The last commands, shown when something fails.
    std::deque<QString> recent;
    const auto sayRecent = [&recent] {
        say(QStringLiteral("the last commands before it:"));
        for (const QString& command : recent)
            say(QStringLiteral("  ") + command);
    };
    // When a command or checkpoint last finished. Stuck in some nested event loop (a dialog
    // nobody answers), only the timers still run: this one ends the soak then.
    qint64 lastProgress = 0;
    constexpr qint64 StuckAfterMs = 5 * 60'000;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (clock.elapsed() - lastProgress > StuckAfterMs) {
            QWidget* modal = QApplication::activeModalWidget();
            sayRecent();
            say(QStringLiteral("FAILED: nothing finished for %1 min; open: %2")
                    .arg(StuckAfterMs / 60'000)
                    .arg(modal ? QStringLiteral("%1 \"%2\"")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()),
                                          modal->windowTitle())
                               : QStringLiteral("no dialog")));
            std::exit(1);
        }
        const ResidentMemory now = residentMemory();
        memory.sample(clock.elapsed(), now.totalKb);
        if (clock.elapsed() % 60'000 < sampler.interval())
            say(QStringLiteral("%1 min: RSS %2 (anonymous %3, files %4, shared %5; malloc: %6 in "
                               "use, %7 free), %8 objects, %9 widgets, %10 commands, %11 "
                               "checkpoints passed")
                    .arg(clock.elapsed() / 60'000)
                    .arg(megabytes(now.totalKb), megabytes(now.anonymousKb), megabytes(now.fileKb),
                         megabytes(now.sharedKb))
                    .arg(megabytes(mallocInUseKb()), megabytes(mallocFreeKb()))
                    .arg(liveObjects())
                    .arg(QApplication::allWidgets().size())
                    .arg(commandsRun)
                    .arg(checkpointsPassed));
        if (clock.elapsed() % 60'000 < sampler.interval())
            say(QStringLiteral("  widgets: ") + widgetClasses());
    });
    sampler.start();

    QString failure;
    const auto runCheckpoint = [&] {
        const QString failed = checkpoint.run();
        lastProgress = clock.elapsed();
        if (failed.isEmpty())
            ++checkpointsPassed;
        else
            failure = QStringLiteral("checkpoint %1 at %2 s: %3")
                          .arg(checkpointsPassed + 1)
                          .arg(clock.elapsed() / 1000)
                          .arg(failed);
    };
    const auto quiet = [] {
        return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    };

    qint64 nextCheckpoint = 20'000; // the first one soon: a broken desktop shows at once
    while (failure.isEmpty() && clock.elapsed() < minutes * 60'000) {
        if (programEnded) {
            failure = QStringLiteral("the program closed");
            break;
        }
        if (!QTest::qWaitFor(quiet, 2 * test::desktop::Patience)) {
            failure = QStringLiteral("a dialog or menu stayed open");
            break;
        }
        if (clock.elapsed() >= nextCheckpoint) {
            runCheckpoint();
            nextCheckpoint = clock.elapsed() + checkpointEvery;
            continue;
        }
        recent.push_back(commands.runOne());
        if (recent.size() > 20)
            recent.pop_front();
        ++commandsRun;
        lastProgress = clock.elapsed();
        // Pacing between commands, as a person's: never what a check waits on.
        QTest::qWait(50 + int(random.bounded(300)));
    }
    if (failure.isEmpty() && !programEnded && QTest::qWaitFor(quiet, 2 * test::desktop::Patience))
        runCheckpoint(); // the last state is checked too
    sampler.stop();
    memory.sample(clock.elapsed(), residentMemory().totalKb);

    QStringList kinds;
    for (const auto& [kind, count] : commands.counts())
        kinds << QStringLiteral("%1 %2").arg(kind).arg(count);
    say(QStringLiteral("seed %1, %2 min run, %3 commands (%4)")
            .arg(seed)
            .arg(clock.elapsed() / 60'000.0, 0, 'f', 1)
            .arg(commandsRun)
            .arg(kinds.join(QStringLiteral(", "))));
    say(QStringLiteral("answered %1 message boxes; file dialogs: %2 cancelled, %3 given files; "
                       "%4 tray menus missed")
            .arg(answerer.messageBoxes())
            .arg(answerer.fileDialogsCancelled())
            .arg(answerer.fileDialogsGivenFiles())
            .arg(commands.trayMenuMisses()));
    say(QStringLiteral("checkpoints passed: %1").arg(checkpointsPassed));
    if (memory.complete())
        say(QStringLiteral("RSS first minute %1, final %2, growth %3, peak %4 (growth must stay "
                           "under %5)")
                .arg(megabytes(memory.firstMinuteKb()), megabytes(memory.finalKb()),
                     megabytes(memory.growthKb()), megabytes(memory.peakKb()),
                     megabytes(MemoryFigures::AllowedGrowthKb)));
    else if (failure.isEmpty())
        failure = QStringLiteral("the soak ran less than a minute: no memory figures");
    if (failure.isEmpty() && MemoryJudged && !memory.withinLimit())
        failure = QStringLiteral("resident memory grew by %1 after the first minute")
                      .arg(megabytes(memory.growthKb()));
    if (!failure.isEmpty()) {
        sayRecent();
        say(QStringLiteral("FAILED: ") + failure);
        return 1;
    }
    say(MemoryJudged ? QStringLiteral("PASSED")
                     : QStringLiteral("PASSED (resident memory not judged under "
                                      "AddressSanitizer; its leak checker reports at exit)"));
    return 0;
}
