/*
 * Runs the shell launcher end to end. Most tests use xdg-open and xdg-mime scripts added through
 * StubPrograms, with PATH pointed at their folder; one test uses the real xdg-open. The scripts
 * record their arguments into files beside them and exit with codes taken from the STUB_
 * environment variables. Each test sets PATH and those variables, opens an address, spins the
 * event loop until the callback gives a verdict, then reads the files the scripts left. init saves
 * PATH and clears the variables, and cleanup restores PATH, so one test's settings do not reach
 * the next.
 */
#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/xdg_shell_launcher.h"
#include "stub_program.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <optional>

using namespace sonavek;

namespace {

// Records how many arguments it got and the first, then exits with $STUB_EXIT; while the
// file "hold" exists beside it, it stays running like a handler would.
const QByteArray recordingXdgOpen = "#!/bin/sh\n"
                                    "dir=${0%/*}\n"
                                    "printf '%s' \"$#\" > \"$dir/argc\"\n"
                                    "printf '%s' \"$1\" > \"$dir/argument\"\n"
                                    "while [ -e \"$dir/hold\" ]; do /bin/sleep 0.05; done\n"
                                    "printf done > \"$dir/done\"\n"
                                    "exit \"${STUB_EXIT:-0}\"\n";

// Answers a handler query: records its arguments, prints $STUB_HANDLER, exits with
// $STUB_MIME_EXIT.
const QByteArray queryingXdgMime = "#!/bin/sh\n"
                                   "dir=${0%/*}\n"
                                   "printf '%s' \"$*\" > \"$dir/query\"\n"
                                   "printf '%s\\n' \"$STUB_HANDLER\"\n"
                                   "exit \"${STUB_MIME_EXIT:-0}\"\n";

// A missing or unreadable file gives an empty array, so a script that never ran compares as empty
// instead of failing here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens an address and waits, with the event loop running, for the verdict.
std::optional<LaunchOutcome> openAndWait(ShellLauncher& launcher, const QString& address) {
    // The verdict stays empty if no callback comes within 60 seconds. The qWaitFor result is
    // dropped because the caller's comparison then fails on the empty optional.
    std::optional<LaunchOutcome> verdict;
    launcher.open(address,
                  [&verdict](LaunchOutcome outcome, std::optional<int>) { verdict = outcome; });
    (void)QTest::qWaitFor([&verdict] { return verdict.has_value(); }, 60000);
    return verdict;
}

// Goes through createShellLauncher, so these tests use the launcher the factory builds rather than
// an XdgShellLauncher constructed here with a chosen duration.
std::optional<LaunchOutcome> openAndWait(const QString& address) {
    return openAndWait(*createShellLauncher(), address);
}

} // namespace

class TestXdgShellLauncher : public QObject {
    Q_OBJECT
private slots:
    void init() {
        path_ = qgetenv("PATH");
        // Clearing these first means each script's ${...:-0} default applies unless the test sets
        // a value.
        for (const char* name : {"STUB_EXIT", "STUB_HANDLER", "STUB_MIME_EXIT"})
            qunsetenv(name);
    }
    void cleanup() {
        qputenv("PATH", path_);
        for (const char* name : {"STUB_EXIT", "STUB_HANDLER", "STUB_MIME_EXIT"})
            qunsetenv(name);
    }

    void noHandlerGivesNoAssociation_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("web page") << "http://www.example.org/sonavek/";
        QTest::newRow("mail")
            << "mailto:brumo.roridozerer@example.org?subject=Mail%20from%20Sonavek";
    }

    // The real xdg-open on a desktop with no browser and no mail program.
    void noHandlerGivesNoAssociation() {
        QFETCH(QString, address);
        // This check only means something on a machine without x-www-browser on PATH. Elsewhere
        // the test fails with this message instead of opening a page.
        QVERIFY2(QStandardPaths::findExecutable("x-www-browser").isEmpty(),
                 "this machine has a browser");
        qunsetenv("BROWSER");
        QCOMPARE(openAndWait(address), LaunchOutcome::NoHandler);
    }

    void addressArrivesAsOneArgument_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "http://www.example.org/sonavek/";
        QTest::newRow("spaces") << "file:///tmp/My Music/a b.mp3";
        QTest::newRow("quotes") << "http://example.org/?q=\"it's\"";
        // Separators, substitutions and backquotes must reach xdg-open literally. An argc of "1"
        // and a recorded argument equal to the address show that no shell split or expanded it.
        QTest::newRow("shell syntax")
            << "mailto:a@example.org?subject=x;touch /tmp/sonavek-pwned&&$(id)|`id`>out";
        // The argument file is read back as UTF-8, so this row needs the address to arrive as
        // UTF-8 bytes.
        QTest::newRow("non-ASCII") << "http://example.org/Grüße/музыка";
    }

    void addressArrivesAsOneArgument() {
        QFETCH(QString, address);
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        // PATH holds only the stubs' folder, so no xdg-mime is found. The query then fails to
        // start, settles nothing, and xdg-open still runs.
        qputenv("PATH", stubs.path().toLocal8Bit());

        QCOMPARE(openAndWait(address), LaunchOutcome::Started);
        QCOMPARE(readFile(stubs.filePath("argc")), QByteArray("1"));
        QCOMPARE(QString::fromUtf8(readFile(stubs.filePath("argument"))), address);
    }

    void exitCodeBecomesResult_data() {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<LaunchOutcome>("result");
        QTest::newRow("opened") << QByteArray("0") << LaunchOutcome::Started;
        QTest::newRow("file not found") << QByteArray("2") << LaunchOutcome::FileNotFound;
        QTest::newRow("no handler") << QByteArray("3") << LaunchOutcome::NoHandler;
        QTest::newRow("action failed") << QByteArray("4") << LaunchOutcome::HandlerFailed;
    }

    void exitCodeBecomesResult() {
        QFETCH(QByteArray, exitCode);
        QFETCH(LaunchOutcome, result);
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        qputenv("PATH", stubs.path().toLocal8Bit());
        qputenv("STUB_EXIT", exitCode);

        // The same mapping as launchOutcomeOf, this time through a real process's exit status.
        QCOMPARE(openAndWait("http://www.example.org/"), result);
    }

    void missingXdgOpenGivesNoAssociation() {
        // With an empty folder as the whole PATH, neither helper can be found. The launch settles
        // as NoHandler, like the FailedToStart row of the mapping test.
        StubPrograms empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        QCOMPARE(openAndWait("http://www.example.org/"), LaunchOutcome::NoHandler);
    }

    // The desktop is asked for a handler of the address's scheme first: most desktops' xdg-open
    // reports every failure alike, a missing handler included.
    void asksForAHandlerFirst_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("handler");
        QTest::addColumn<QByteArray>("queryExit");
        QTest::addColumn<QByteArray>("openExit");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<LaunchOutcome>("result");
        const QString mail = "mailto:a@example.org";
        const QString web = "http://www.example.org/";
        const QString mailQuery = "query default x-scheme-handler/mailto";
        const QString webQuery = "query default x-scheme-handler/http";
        using O = LaunchOutcome;
        // The query exits 0 and names nothing, so NoHandler is settled before xdg-open runs. No
        // argument file is written, even though xdg-open's 4 would have meant HandlerFailed.
        QTest::newRow("no mail program") << mail << QByteArray() << QByteArray("0")
                                         << QByteArray("4") << mailQuery << false << O::NoHandler;
        QTest::newRow("no browser") << web << QByteArray() << QByteArray("0") << QByteArray("4")
                                    << webQuery << false << O::NoHandler;
        // A named handler leaves the verdict to xdg-open, whose exit 4 becomes HandlerFailed.
        QTest::newRow("mail program fails")
            << mail << QByteArray("mailer.desktop") << QByteArray("0") << QByteArray("4")
            << mailQuery << true << O::HandlerFailed;
        QTest::newRow("browser opens") << web << QByteArray("browser.desktop") << QByteArray("0")
                                       << QByteArray("0") << webQuery << true << O::Started;
        // A query that fails says nothing for sure: xdg-open decides.
        QTest::newRow("query fails") << web << QByteArray() << QByteArray("4") << QByteArray("0")
                                     << webQuery << true << O::Started;
    }
    void asksForAHandlerFirst() {
        QFETCH(QString, address);
        QFETCH(QByteArray, handler);
        QFETCH(QByteArray, queryExit);
        QFETCH(QByteArray, openExit);
        QFETCH(QString, query);
        QFETCH(bool, opened);
        QFETCH(LaunchOutcome, result);
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        QVERIFY(stubs.add("xdg-mime", queryingXdgMime));
        qputenv("PATH", stubs.path().toLocal8Bit());
        // The script prints STUB_HANDLER and a newline. When the value is empty, the launcher must
        // read that lone newline as no handler named.
        qputenv("STUB_HANDLER", handler);
        qputenv("STUB_MIME_EXIT", queryExit);
        qputenv("STUB_EXIT", openExit);

        QCOMPARE(openAndWait(address), result);
        // The query file holds the arguments joined by spaces, so this checks the verb and the
        // scheme's type together.
        QCOMPARE(QString::fromUtf8(readFile(stubs.filePath("query"))), query);
        // The argument file exists only if xdg-open ran, which shows whether the query alone
        // settled the launch.
        QCOMPARE(QFile::exists(stubs.filePath("argument")), opened);
    }

    // The caller goes on while xdg-open runs, and hears its verdict when it comes.
    void openReturnsBeforeTheVerdict() {
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        // While this empty file exists, the xdg-open script loops, so the test chooses when it
        // exits. The loop calls /bin/sleep by its full path because PATH holds only the stubs'
        // folder.
        QVERIFY(stubs.add("hold", {}));
        qputenv("PATH", stubs.path().toLocal8Bit());
        qputenv("STUB_EXIT", "4");

        // A ten-minute limit keeps the still-running rule out of the way, so the verdict must wait
        // for the exit.
        XdgShellLauncher launcher(std::chrono::minutes(10));
        std::optional<LaunchOutcome> verdict;
        launcher.open("http://www.example.org/",
                      [&](LaunchOutcome outcome, std::optional<int>) { verdict = outcome; });
        // The callback must not run inside open; it can only come later from the event loop.
        QVERIFY(!verdict);
        // QTRY_VERIFY spins the event loop while polling, and the verdict still stays unset while
        // the script holds.
        QTRY_VERIFY(QFile::exists(stubs.filePath("argc"))); // running, holding
        QVERIFY(!verdict);

        QVERIFY(QFile::remove(stubs.filePath("hold")));
        // Removing hold lets the script exit with 4, which arrives as HandlerFailed.
        QTRY_COMPARE(verdict, std::optional(LaunchOutcome::HandlerFailed));
    }

    void handlerStillRunningCountsAsStarted() {
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        QVERIFY(stubs.add("hold", {}));
        qputenv("PATH", stubs.path().toLocal8Bit());
        qputenv("STUB_EXIT", "4"); // what it would say at the end no longer matters

        {
            // With xdg-open still held after 200 ms, the launcher reports Started without waiting
            // for its exit code.
            XdgShellLauncher launcher(std::chrono::milliseconds(200));
            QCOMPARE(openAndWait(launcher, "http://www.example.org/"), LaunchOutcome::Started);
        }
        // The launcher is destroyed here, and the script has not finished because hold still
        // exists.
        QVERIFY(!QFile::exists(stubs.filePath("done")));

        // It goes on after the verdict, and after the launcher, to its end.
        QVERIFY(QFile::remove(stubs.filePath("hold")));
        // The file "done" appearing shows the process outlived both the verdict and the launcher
        // and ran to its end.
        QTRY_VERIFY(QFile::exists(stubs.filePath("done")));
    }

private:
    // PATH as it stood before each test, put back in cleanup.
    QByteArray path_;
};

QTEST_GUILESS_MAIN(TestXdgShellLauncher)
#include "test_xdg_shell_launcher.moc"
