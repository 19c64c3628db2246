// A save cut short by a kill never leaves a broken play list: the real program, started as a
// user starts it, loads a full list and saves it over an existing file again and again through
// its Save dialog, and is killed with SIGKILL at random moments while it writes. Every time,
// the file on disk is the old list or the new one, byte for byte.
#include "desktop_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <limits>
#include <optional>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace sonavek::test;

namespace {

constexpr int Saves = 100;
// The saves before the first kill time the writes, so kills can be aimed into them.
constexpr int TimedSaves = 5;
constexpr int MaxEntries = 32767;
const QString MainWindowTitle = QStringLiteral("Brumo Sonavek");

// A play list's bytes as the program writes them.
QByteArray playListBytes(const char* pattern) {
    QByteArray bytes;
    for (int i = 0; i < MaxEntries; ++i)
        bytes += QString::asprintf(pattern, i).toUtf8() + "\r\n";
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString xdotoolOutput(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(desktop::Patience);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Whether the process holds a file of folder open: the program opens nothing there but the
// list it loads, closed before the save begins, and the file a save writes (unnamed until the
// save is committed, or named like the target).
bool holdsFileIn(qint64 pid, const QString& folder) {
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, length).startsWith(prefix))
            return true;
    }
    return false;
}

// When a save in the watched folder is renamed over the target, told by the kernel as it
// happens, timed from a mark.
class SaveWatch {
public:
    SaveWatch(const QString& folder, const QString& target)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), target_(target.toUtf8()) {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~SaveWatch() { ::close(fd_); }

    // Forgets what happened so far and starts the clock.
    void mark() {
        catchUp();
        committed_.reset();
        clock_.start();
    }
    qint64 elapsedUs() const { return clock_.nsecsElapsed() / 1000; }
    qint64 elapsedMs() const { return clock_.elapsed(); }
    // Microseconds from the mark to the rename, once seen.
    std::optional<qint64> committed() const { return committed_; }
    // Takes in what has happened so far.
    void catchUp() {
        while (readEvents()) {
        }
    }

private:
    bool readEvents() {
        const qint64 now = elapsedUs();
        alignas(inotify_event) char buffer[4096];
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (QByteArray(event->name) == target_ && !committed_)
                committed_ = now;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        return length > 0;
    }

    int fd_;
    QByteArray target_;
    QElapsedTimer clock_;
    std::optional<qint64> committed_;
};

} // namespace

class SaveKilledEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QProcess program;

    // Started as a user starts it, in the folder of the play lists, where its file dialogs
    // open.
    bool startProgram() {
        program.setProgram(qEnvironmentVariable("SONAVEK_BINARY_DIR") + "/sonavek");
        program.setWorkingDirectory(dir.path());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start();
        return program.waitForStarted(desktop::Patience) && focusMainWindow();
    }

    // Gives the window named title the focus once it shows, as a user's click would: the test
    // desktop has no window manager, so when a dialog closes nobody gives the focus back to
    // the main window, and a new dialog does not always take it.
    bool focusWindow(const QString& title, int timeoutMs = desktop::Patience) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && program.state() == QProcess::Running) {
            if (xdotoolOutput({"search", "--onlyvisible", "--name", '^' + title + '$',
                               "windowfocus", "getwindowfocus", "getwindowname"}) == title)
                return true;
            QTest::qWait(5);
        }
        if (timeoutMs == desktop::Patience)
            qWarning() << "never had the focus:" << title;
        return false;
    }

    // Opens a dialog with its key in the main window and gives it the focus. A key typed just
    // as the window gets the focus may go unseen (the window is not active yet), so when
    // nothing comes, the user presses it again.
    bool openDialog(const QString& key, const QString& title) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < desktop::Patience && focusMainWindow() && desktop::key(key)) {
            if (focusWindow(title, 3000))
                return true;
        }
        // What shows instead (a message box, another dialog) tells why.
        qWarning() << "never opened:" << title << "; shown:"
                   << xdotoolOutput(
                          {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
        return false;
    }
    bool focusMainWindow() { return focusWindow(MainWindowTitle); }

    // Waits until no window named title is shown any more.
    bool waitGone(const QString& title) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < desktop::Patience) {
            if (!desktop::xdotool({"search", "--onlyvisible", "--name", '^' + title + '$'}))
                return true;
            QTest::qWait(5);
        }
        qWarning() << "still shown:" << title;
        return false;
    }

    // A fresh program, or the running one with its list emptied, loads the named list.
    bool loadList(const QString& name, bool fresh) {
        if (!fresh && !(focusMainWindow() && desktop::key("ctrl+n")))
            return false;
        const QString title = QStringLiteral("Load a PlayList File...");
        return openDialog("ctrl+l", title) && desktop::xdotool({"type", "--delay", "1", name}) &&
               desktop::key("Return") && waitGone(title);
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("SONAVEK_TEST_DESKTOP"))
            QSKIP("needs the test desktop (scripts/with-test-desktop.sh)");
        QVERIFY(dir.isValid());
    }

    void cleanup() {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(desktop::Patience);
        }
    }

    void killedSavesLeaveTheOldListOrTheNewOneWhole() {
        // Long paths, as deep music folders have them: megabytes to write.
        const QList<QByteArray> lists = {
            playListBytes("/home/listener/Music/An Artist With A Long Name/An Album That Goes On "
                          "(Deluxe Edition, Remastered)/Disc 1/%05d - A Song Title That Is "
                          "Rather Long As Well (Live).mp3"),
            playListBytes("/home/listener/Musik/Ünïcødé Ärtist/ソナ — Álbum/%05d - another "
                          "title.mp2")};
        const QStringList sources = {"a.ply", "b.ply"};
        for (int i = 0; i < 2; ++i)
            QVERIFY(writeAll(dir.filePath(sources[i]), lists[i]));
        const QString target = dir.filePath("t.ply");
        QVERIFY(writeAll(target, lists[0]));
        int onDisk = 0; // which list the target holds

        SaveWatch watch(dir.path(), "t.ply");
        QRandomGenerator random(QRandomGenerator::global()->generate());
        // When saves were seen to begin and end, from Return in the Save dialog.
        qint64 earliestBeginUs = std::numeric_limits<qint64>::max(), latestEndUs = 0;
        int killedBefore = 0, killedWriting = 0, killedAfter = 0;
        bool running = false;
        for (int save = 0; save < Saves; ++save) {
            if (!running)
                QVERIFY(startProgram());
            const int next = 1 - onDisk;
            QVERIFY(loadList(sources[next], !running));
            running = true;

            // Saved under the name of the existing file, typed as a user types it.
            QVERIFY(openDialog("ctrl+s", "Save Current PlayList..."));
            QVERIFY(desktop::xdotool({"type", "--delay", "1", "t.ply"}));
            // The kill's moment is drawn from the start of Return: waiting to see the save
            // begin first would, on a busy machine, often see it only once it has ended.
            QProcess returnKey;
            watch.mark();
            returnKey.start("xdotool", {"key", "Return"});
            if (save < TimedSaves) {
                // Watched closely: when the save's file is first seen open, and the rename.
                std::optional<qint64> began;
                while (!watch.committed() && watch.elapsedMs() < desktop::Patience) {
                    if (!began && holdsFileIn(program.processId(), dir.path()))
                        began = watch.elapsedUs();
                    watch.catchUp();
                }
                QVERIFY2(watch.committed(), "the save never ended");
                earliestBeginUs = std::min(earliestBeginUs, began.value_or(*watch.committed()));
                latestEndUs = std::max(latestEndUs, *watch.committed());
                QVERIFY(returnKey.waitForFinished(desktop::Patience));
                QVERIFY(readAll(target) == lists[next]);
                onDisk = next;
                continue;
            }

            // Between the earliest beginning and the latest end seen so far, and a little
            // around them.
            const qint64 margin = (latestEndUs - earliestBeginUs) / 8 + 1000;
            const qint64 fromUs = std::max<qint64>(0, earliestBeginUs - margin);
            const qint64 killAtUs = fromUs + random.bounded(latestEndUs + margin - fromUs);
            std::this_thread::sleep_for(std::chrono::microseconds(killAtUs - watch.elapsedUs()));
            const bool writing = holdsFileIn(program.processId(), dir.path());
            ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(desktop::Patience));
            running = false;
            QVERIFY(returnKey.waitForFinished(desktop::Patience));
            watch.catchUp();
            ++(watch.committed() ? killedAfter : writing ? killedWriting : killedBefore);
            if (watch.committed())
                latestEndUs = std::max(latestEndUs, *watch.committed());

            const QByteArray bytes = readAll(target);
            QVERIFY2(bytes == lists[onDisk] || bytes == lists[next],
                     qPrintable(QStringLiteral("save %1, killed %2 us after Return: %3 bytes, "
                                               "neither list")
                                    .arg(save)
                                    .arg(killAtUs)
                                    .arg(bytes.size())));
            if (bytes == lists[next])
                onDisk = next;
            // What a kill in the middle may leave behind: the save's temporary file.
            for (const QString& name : QDir(dir.path()).entryList({"t.ply.*"}, QDir::Files))
                QFile::remove(dir.filePath(name));
        }
        qInfo("%d saves of %d entries (%lld bytes), seen from %lld to %lld us after Return; "
              "killed before the save began %d times, while it wrote %d, after the rename %d",
              Saves, MaxEntries, qint64(lists[0].size()), earliestBeginUs, latestEndUs,
              killedBefore, killedWriting, killedAfter);
        // Kills that never met a write in progress would prove nothing.
        QVERIFY(killedWriting > 0);
    }
};

QTEST_GUILESS_MAIN(SaveKilledEndToEndTest)
#include "test_save_killed_e2e.moc"
