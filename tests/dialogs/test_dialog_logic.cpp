// The logic behind the dialogs: starting the system-information tool, reading registry
// strings and converting twips.

#include "dialogs/registry_value.h"
#include "dialogs/start_sys_info.h"
#include "dialogs/twips.h"
#include "fakes.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

// Checks the dialog logic with fakes and plain data, without any window: each case is judged by
// what the fakes recorded or by the value returned.
class TestDialogLogic : public QObject {
    Q_OBJECT

private slots:
    // With the tool found, the launch is the only call recorded, so no message box follows.
    void startSysInfoWhenFound() {
        CallLog log;
        FakeSystemInfoLauncher launcher(log);
        FakeMessageBox messages(log);
        launcher.found = true;

        StartSysInfo(launcher, messages);

        QCOMPARE(log.calls, QStringList{"sysinfo.start"});
    }

    void startSysInfoWhenMissing() {
        CallLog log;
        FakeSystemInfoLauncher launcher(log);
        FakeMessageBox messages(log);
        launcher.found = false;

        StartSysInfo(launcher, messages);

        // The launch is still tried first; only its failure brings the one box, with an OK button
        // and an empty title.
        QCOMPARE(log.calls.first(), QStringLiteral("sysinfo.start"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(messages.shown[0].style, MessageStyle::Ok);
        QVERIFY(messages.shown[0].title.isEmpty());
    }

    // Each row gives a buffer, the size the read reported, and the string expected. The rows show
    // the rules: the size is held to the buffer's length and one trailing NUL within it is
    // dropped. So sizes 9 and 8 give the same eight characters, and 4096 over the 16-byte "abc"
    // buffer keeps 16 bytes less the last, "abc" and twelve NULs; a full buffer with no NUL keeps
    // all 16.
    void registryStringValue_data() {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<quint32>("size");
        QTest::addColumn<QByteArray>("expected");

        // Buffers as the read leaves them: zeroed beyond what was written.
        const auto zeroed = [](QByteArray written) {
            written.resize(16, '\0');
            return written;
        };
        QTest::newRow("stored with its NUL")
            << zeroed("C:\\x.exe") << quint32(9) << QByteArray("C:\\x.exe");
        QTest::newRow("stored without a NUL")
            << zeroed("C:\\x.exe") << quint32(8) << QByteArray("C:\\x.exe");
        QTest::newRow("size 0") << zeroed("abc") << quint32(0) << QByteArray();
        QTest::newRow("size 1, just the NUL") << zeroed({}) << quint32(1) << QByteArray();
        QTest::newRow("size 1, one character") << zeroed("a") << quint32(1) << QByteArray("a");
        QTest::newRow("size past a zeroed buffer")
            << zeroed("abc") << quint32(4096) << QByteArray("abc", 3).append(12, '\0');
        QTest::newRow("size past a full buffer")
            << QByteArray("0123456789abcdef") << quint32(4096) << QByteArray("0123456789abcdef");
    }

    void registryStringValue() {
        QFETCH(QByteArray, buffer);
        QFETCH(quint32, size);
        QFETCH(QByteArray, expected);

        QCOMPARE(sonavek::registryStringValue(buffer, size), expected);
    }

    // Rows trace pixels = twips × dpi / 1440 with halves rounding up: 6510 × 120 / 1440 = 542.5
    // gives 543, while 247 × 96 / 1440 ≈ 16.47 gives 16 and 248 gives ≈ 16.53, so 17.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("pixels");

        QTest::newRow("an inch at 96") << 1440 << qreal(96) << 96;
        QTest::newRow("an inch at 120") << 1440 << qreal(120) << 120;
        QTest::newRow("About width at 96") << 6510 << qreal(96) << 434;
        QTest::newRow("About width at 120, a half rounds up") << 6510 << qreal(120) << 543;
        QTest::newRow("over a half at 96") << 248 << qreal(96) << 17;
        QTest::newRow("under a half at 96") << 247 << qreal(96) << 16;
        QTest::newRow("under a half at 120") << 1097 << qreal(120) << 91;
        QTest::newRow("zero") << 0 << qreal(120) << 0;
    }

    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(qreal, dpi);
        QFETCH(int, pixels);

        QCOMPARE(sonavek::twipsToPixels(twips, dpi), pixels);
    }
};

// QTEST_GUILESS_MAIN runs these under a QCoreApplication, as nothing here needs a window.
QTEST_GUILESS_MAIN(TestDialogLogic)
#include "test_dialog_logic.moc"
