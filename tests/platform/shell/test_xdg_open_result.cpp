/*
 * Checks the pure mappings that turn a helper's run into a launch outcome: an xdg-open ending and
 * exit code into a LaunchOutcome, an xdg-mime handler query into an optional outcome that is set
 * only when it settles the launch, and an address into the MIME type of its scheme handler. Data
 * rows feed each check. No process is started, so QTEST_APPLESS_MAIN runs without an application
 * object.
 */
#include "platform/shell/xdg_open_result.h"

#include <QTest>

using namespace sonavek;
using Ending = XdgOpenOutcome::Ending;

class TestXdgOpenResult : public QObject {
    Q_OBJECT
private slots:
    // Exit codes 1 to 4 follow xdg-open's documented codes. Any other code and a crash both fall
    // to HandlerFailed, a missing xdg-open to NoHandler, and a run still going to Started.
    void mapsEachOutcome_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<LaunchOutcome>("outcome");
        QTest::newRow("opened") << Ending::Exited << 0 << LaunchOutcome::Started;
        QTest::newRow("syntax error") << Ending::Exited << 1 << LaunchOutcome::BadAddress;
        QTest::newRow("file not found") << Ending::Exited << 2 << LaunchOutcome::FileNotFound;
        QTest::newRow("no handler") << Ending::Exited << 3 << LaunchOutcome::NoHandler;
        QTest::newRow("action failed") << Ending::Exited << 4 << LaunchOutcome::HandlerFailed;
        QTest::newRow("unknown exit code") << Ending::Exited << 77 << LaunchOutcome::HandlerFailed;
        // A crash carries exit code 0 here, and the row shows that 0 alone does not make it a
        // start.
        QTest::newRow("killed") << Ending::Crashed << 0 << LaunchOutcome::HandlerFailed;
        QTest::newRow("xdg-open missing") << Ending::FailedToStart << 0 << LaunchOutcome::NoHandler;
        QTest::newRow("handler still running")
            << Ending::StillRunning << 0 << LaunchOutcome::Started;
    }

    void mapsEachOutcome() {
        QFETCH(Ending, ending);
        QFETCH(int, exitCode);
        QFETCH(LaunchOutcome, outcome);
        QCOMPARE(launchOutcomeOf({ending, exitCode}), outcome);
    }

    // Only a clean exit counts as started.
    void onlyExitZeroStarts() {
        // The loop covers every value from -1 through 255, which is 257 cases, and 0 is the only
        // one that may give Started.
        for (int exitCode = -1; exitCode <= 255; ++exitCode) {
            const LaunchOutcome outcome = launchOutcomeOf({Ending::Exited, exitCode});
            QCOMPARE(outcome == LaunchOutcome::Started, exitCode == 0);
        }
    }

    // Only a query that ran and named nothing settles the launch: no handler.
    void handlerQuerySettlesOnlyANamedNothing_data() {
        using Q = HandlerQuery::Ending;
        QTest::addColumn<Q>("ending");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<bool>("settled");
        QTest::newRow("nothing named") << Q::Exited << 0 << QString() << true;
        // A named handler leaves the outcome unset even when the query exits with 0, so xdg-open
        // still runs and decides.
        QTest::newRow("a handler") << Q::Exited << 0 << "mailer.desktop" << false;
        QTest::newRow("query failed") << Q::Exited << 4 << QString() << false;
        QTest::newRow("query crashed") << Q::Crashed << 0 << QString() << false;
        QTest::newRow("no xdg-mime") << Q::FailedToStart << 0 << QString() << false;
    }
    void handlerQuerySettlesOnlyANamedNothing() {
        QFETCH(HandlerQuery::Ending, ending);
        QFETCH(int, exitCode);
        QFETCH(QString, handler);
        QFETCH(bool, settled);
        const auto outcome = outcomeOfHandlerQuery({ending, exitCode, handler});
        QCOMPARE(outcome.has_value(), settled);
        if (settled)
            QCOMPARE(*outcome, LaunchOutcome::NoHandler);
    }

    void handlerTypeNamesTheScheme_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::newRow("mail") << "mailto:a@example.org?subject=x"
                              << "x-scheme-handler/mailto";
        QTest::newRow("web") << "http://www.example.org/"
                             << "x-scheme-handler/http";
        QTest::newRow("secure web") << "https://www.example.org/"
                                    << "x-scheme-handler/https";
        // A bare path with no scheme yields a null QString rather than a type.
        QTest::newRow("no scheme") << "/tmp/a b" << QString();
    }
    void handlerTypeNamesTheScheme() {
        QFETCH(QString, address);
        QFETCH(QString, type);
        QCOMPARE(schemeHandlerType(address), type);
    }
};

QTEST_APPLESS_MAIN(TestXdgOpenResult)
#include "test_xdg_open_result.moc"
