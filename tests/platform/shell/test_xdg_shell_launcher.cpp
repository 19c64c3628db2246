#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/xdg_shell_launcher.h"
#include "stub_program.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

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

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestXdgShellLauncher : public QObject {
    Q_OBJECT
private slots:
    void init() {
        path_ = qgetenv("PATH");
        qunsetenv("STUB_EXIT");
    }
    void cleanup() {
        qputenv("PATH", path_);
        qunsetenv("STUB_EXIT");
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
        QVERIFY2(QStandardPaths::findExecutable("x-www-browser").isEmpty(),
                 "this machine has a browser");
        qunsetenv("BROWSER");
        QCOMPARE(createShellLauncher()->open(address), LaunchOutcome::NoHandler);
    }

    void addressArrivesAsOneArgument_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "http://www.example.org/sonavek/";
        QTest::newRow("spaces") << "file:///tmp/My Music/a b.mp3";
        QTest::newRow("quotes") << "http://example.org/?q=\"it's\"";
        QTest::newRow("shell syntax")
            << "mailto:a@example.org?subject=x;touch /tmp/sonavek-pwned&&$(id)|`id`>out";
        QTest::newRow("non-ASCII") << "http://example.org/Grüße/музыка";
    }

    void addressArrivesAsOneArgument() {
        QFETCH(QString, address);
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        qputenv("PATH", stubs.path().toLocal8Bit());

        QCOMPARE(createShellLauncher()->open(address), LaunchOutcome::Started);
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

        QCOMPARE(createShellLauncher()->open("http://www.example.org/"), result);
    }

    void missingXdgOpenGivesNoAssociation() {
        StubPrograms empty;
        qputenv("PATH", empty.path().toLocal8Bit());
        QCOMPARE(createShellLauncher()->open("http://www.example.org/"), LaunchOutcome::NoHandler);
    }

    void handlerStillRunningCountsAsStarted() {
        StubPrograms stubs;
        QVERIFY(stubs.add("xdg-open", recordingXdgOpen));
        QVERIFY(stubs.add("hold", {}));
        qputenv("PATH", stubs.path().toLocal8Bit());
        qputenv("STUB_EXIT", "4"); // what it would say at the end no longer matters

        XdgShellLauncher launcher(std::chrono::milliseconds(200));
        QCOMPARE(launcher.open("http://www.example.org/"), LaunchOutcome::Started);
        QVERIFY(!QFile::exists(stubs.filePath("done")));

        // It goes on after open() returned, to its end.
        QVERIFY(QFile::remove(stubs.filePath("hold")));
        QTRY_VERIFY(QFile::exists(stubs.filePath("done")));
    }

private:
    QByteArray path_;
};

QTEST_GUILESS_MAIN(TestXdgShellLauncher)
#include "test_xdg_shell_launcher.moc"
