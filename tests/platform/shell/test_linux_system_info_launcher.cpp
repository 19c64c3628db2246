/*
 * Tests createSystemInfoLauncher on Linux by pointing PATH at a temporary folder of stub shell
 * scripts. Each stub writes its own name into "started", so the test can read which tool was
 * launched. init saves PATH and cleanup restores it.
 */
#include "platform/shell/create_system_info_launcher.h"
#include "stub_program.h"

#include <QTest>

using namespace sonavek;

namespace {

// Writes its own name into the file "started" beside it.
const QByteArray markingTool = "#!/bin/sh\n"
                               "printf '%s' \"${0##*/}\" > \"${0%/*}/started\"\n";

// What the started tool wrote so far; it runs on its own, so the test waits for it.
QString marker(const StubPrograms& stubs) {
    // While the stub has not yet written the file, this returns an empty string, and QTRY keeps
    // polling.
    QFile file(stubs.filePath("started"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestLinuxSystemInfoLauncher : public QObject {
    Q_OBJECT
private slots:
    void init() { path_ = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", path_); }

    void startsTheFirstToolFound_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started");
        QTest::newRow("hardinfo2") << QStringList{"hardinfo2"} << "hardinfo2";
        QTest::newRow("hardinfo") << QStringList{"hardinfo"} << "hardinfo";
        QTest::newRow("kinfocenter") << QStringList{"kinfocenter"} << "kinfocenter";
        QTest::newRow("cpu-x") << QStringList{"cpu-x"} << "cpu-x";
        QTest::newRow("lshw-gtk") << QStringList{"lshw-gtk"} << "lshw-gtk";
        // With both installed, hardinfo2 wins over kinfocenter even though kinfocenter was added
        // first, so order of preference decides and not install order.
        QTest::newRow("HardInfo before Info Center")
            << QStringList{"kinfocenter", "hardinfo2"} << "hardinfo2";
    }

    void startsTheFirstToolFound() {
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        StubPrograms stubs;
        for (const QString& tool : installed)
            QVERIFY(stubs.add(tool, markingTool));
        // PATH holds only the stubs folder, so no tool installed on the machine can be found
        // instead.
        qputenv("PATH", stubs.path().toLocal8Bit());

        QVERIFY(createSystemInfoLauncher()->start());
        QTRY_COMPARE_WITH_TIMEOUT(marker(stubs), started, 10000);
    }

    void noToolGivesFalse_data() {
        QTest::addColumn<bool>("emptyDirectory");
        QTest::newRow("PATH with an empty directory") << true;
        QTest::newRow("PATH empty") << false;
    }

    void noToolGivesFalse() {
        QFETCH(bool, emptyDirectory);
        StubPrograms empty;
        // Covers both an existing but empty folder and a PATH with no folder at all.
        qputenv("PATH", emptyDirectory ? empty.path().toLocal8Bit() : QByteArray(""));
        QVERIFY(!createSystemInfoLauncher()->start());
    }

    void toolThatCannotStartGivesFalse() {
        StubPrograms stubs;
        // The file is found and marked executable but holds plain text, and start must report
        // false.
        QVERIFY(stubs.add("hardinfo2", "this is not a program\n"));
        qputenv("PATH", stubs.path().toLocal8Bit());
        QVERIFY(!createSystemInfoLauncher()->start());
    }

private:
    // PATH as it was before each test.
    QByteArray path_;
};

QTEST_GUILESS_MAIN(TestLinuxSystemInfoLauncher)
#include "test_linux_system_info_launcher.moc"
