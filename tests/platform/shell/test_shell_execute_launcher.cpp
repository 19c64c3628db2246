// The Windows shell launcher: the shell's codes as wine gives them for real, what each code
// means, and the launcher's promises about when its verdict arrives.
#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/shell_execute_result.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <optional>

using namespace sonavek;

Q_DECLARE_METATYPE(sonavek::LaunchOutcome)

namespace {

// Opens an address and waits, with the event loop running, for the verdict.
std::optional<LaunchOutcome> openAndWait(const QString& address) {
    std::optional<LaunchOutcome> verdict;
    const auto launcher = createShellLauncher();
    launcher->open(address,
                   [&verdict](LaunchOutcome outcome, std::optional<int>) { verdict = outcome; });
    (void)QTest::qWaitFor([&verdict] { return verdict.has_value(); }, 60000);
    return verdict;
}

} // namespace

class TestShellExecuteLauncher : public QObject {
    Q_OBJECT
private slots:
    void codes_data() {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<LaunchOutcome>("outcome");
        QTest::newRow("0 out of memory") << qint64(0) << LaunchOutcome::HandlerFailed;
        QTest::newRow("2 file not found") << qint64(2) << LaunchOutcome::FileNotFound;
        QTest::newRow("3 path not found") << qint64(3) << LaunchOutcome::PathNotFound;
        QTest::newRow("5 access denied") << qint64(5) << LaunchOutcome::HandlerFailed;
        QTest::newRow("11 bad format") << qint64(11) << LaunchOutcome::BadAddress;
        QTest::newRow("29 DDE failed") << qint64(29) << LaunchOutcome::HandlerFailed;
        QTest::newRow("31 no association") << qint64(31) << LaunchOutcome::NoHandler;
        QTest::newRow("32 DLL not found") << qint64(32) << LaunchOutcome::HandlerFailed;
        QTest::newRow("33 started") << qint64(33) << LaunchOutcome::Started;
        QTest::newRow("an instance handle") << qint64(0x400000) << LaunchOutcome::Started;
    }
    void codes() {
        QFETCH(qint64, code);
        QFETCH(LaunchOutcome, outcome);
        QCOMPARE(launchOutcomeOfShellExecute(std::intptr_t(code)), outcome);
    }

    // What wine's shell answers (BROWSER=/bin/true stands in for the browser and mail program
    // its helper would start).
    void realShell_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<LaunchOutcome>("outcome");
        QTest::newRow("web page") << "http://www.example.org/sonavek/" << LaunchOutcome::Started;
        QTest::newRow("mail")
            << "mailto:brumo.roridozerer@example.org?subject=Mail%20from%20Sonavek"
            << LaunchOutcome::Started;
        QTest::newRow("unknown scheme")
            << "sonavek-no-such-scheme:anything" << LaunchOutcome::NoHandler;
        QTest::newRow("missing program")
            << R"(C:\windows\no such program.exe)" << LaunchOutcome::FileNotFound;
    }
    void realShell() {
        QFETCH(QString, address);
        QFETCH(LaunchOutcome, outcome);
        QCOMPARE(openAndWait(address), std::optional(outcome));
    }

    // The verdict comes later, once, on the thread that asked.
    void verdictIsQueuedOnceOnTheCallingThread() {
        int calls = 0;
        QThread* thread = nullptr;
        auto launcher = createShellLauncher();
        launcher->open(QStringLiteral("sonavek-no-such-scheme:anything"),
                       [&](LaunchOutcome, std::optional<int>) {
                           ++calls;
                           thread = QThread::currentThread();
                       });
        QCOMPARE(calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 60000);
        QCOMPARE(thread, QThread::currentThread());
        // Whatever the launcher still had to say is said by the time it is gone.
        launcher.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

    // Gone before the shell answered: its verdict is dropped.
    void noVerdictOnceTheLauncherIsGone() {
        int calls = 0;
        auto launcher = createShellLauncher();
        launcher->open(QStringLiteral("sonavek-no-such-scheme:anything"),
                       [&](LaunchOutcome, std::optional<int>) { ++calls; });
        launcher.reset(); // waits for the shell's answer, which is queued by then
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestShellExecuteLauncher)
#include "test_shell_execute_launcher.moc"
