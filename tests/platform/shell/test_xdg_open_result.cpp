#include "platform/shell/xdg_open_result.h"
#include "services/shell_launcher.h"

#include <QTest>

using namespace sonavek;
using Ending = XdgOpenOutcome::Ending;

Q_DECLARE_METATYPE(XdgOpenOutcome::Ending)

class TestXdgOpenResult : public QObject {
    Q_OBJECT
private slots:
    void mapsEachOutcome_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("result");
        QTest::newRow("opened") << Ending::Exited << 0 << ShellResult::Success;
        QTest::newRow("syntax error") << Ending::Exited << 1 << 11;
        QTest::newRow("file not found") << Ending::Exited << 2 << ShellResult::FileNotFound;
        QTest::newRow("no handler") << Ending::Exited << 3 << ShellResult::NoAssociation;
        QTest::newRow("action failed") << Ending::Exited << 4 << 29;
        QTest::newRow("unknown exit code") << Ending::Exited << 77 << 29;
        QTest::newRow("killed") << Ending::Crashed << 0 << 29;
        QTest::newRow("xdg-open missing")
            << Ending::FailedToStart << 0 << ShellResult::NoAssociation;
        QTest::newRow("handler still running") << Ending::StillRunning << 0 << ShellResult::Success;
    }

    void mapsEachOutcome() {
        QFETCH(Ending, ending);
        QFETCH(int, exitCode);
        QFETCH(int, result);
        QCOMPARE(shellResultOf({ending, exitCode}), result);
    }

    // The caller tells success from failure by the classic threshold alone.
    void onlySuccessIsAbove32() {
        for (int exitCode = -1; exitCode <= 255; ++exitCode) {
            const int result = shellResultOf({Ending::Exited, exitCode});
            QCOMPARE(result > 32, exitCode == 0);
        }
    }
};

QTEST_APPLESS_MAIN(TestXdgOpenResult)
#include "test_xdg_open_result.moc"
