// The System Info button: starts the system-information tool, or says there is none.

#include "desktop/start_sys_info.h"
#include "fakes.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestStartSysInfo : public QObject {
    Q_OBJECT

private slots:
    void startSysInfoWhenFound() {
        CallLog log;
        FakeSystemInfoLauncher launcher(log);
        FakeMessageBox messages(log);
        launcher.found = true;

        // The launcher's found flag decides the result; the message box is used only when nothing
        // is found.
        StartSysInfo(launcher, messages);

        QCOMPARE(log.calls, QStringList{"sysinfo.start"});
    }

    void startSysInfoWhenMissing() {
        CallLog log;
        FakeSystemInfoLauncher launcher(log);
        FakeMessageBox messages(log);
        launcher.found = false;

        StartSysInfo(launcher, messages);

        // The start is tried even when no tool is found; only after it fails does the message
        // follow, as the second logged call.
        QCOMPARE(log.calls.first(), QStringLiteral("sysinfo.start"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("System Information Is Unavailable At This Time"));
        // A plain default-style message with an empty title.
        QCOMPARE(messages.shown[0].style, MessageStyle{});
        QVERIFY(messages.shown[0].title.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartSysInfo)
#include "test_start_sys_info.moc"
