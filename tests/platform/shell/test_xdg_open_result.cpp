#include "platform/shell/xdg_open_result.h"

#include <QTest>

using namespace sonavek;
using Ending = XdgOpenOutcome::Ending;

class TestXdgOpenResult : public QObject {
    Q_OBJECT
private slots:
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
        for (int exitCode = -1; exitCode <= 255; ++exitCode) {
            const LaunchOutcome outcome = launchOutcomeOf({Ending::Exited, exitCode});
            QCOMPARE(outcome == LaunchOutcome::Started, exitCode == 0);
        }
    }
};

QTEST_APPLESS_MAIN(TestXdgOpenResult)
#include "test_xdg_open_result.moc"
