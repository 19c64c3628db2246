// The system-information launcher against the real registry of a wine prefix: the two values
// it reads are set by the test (a fresh prefix has neither) and removed again, and a stand-in
// program records that it was started and how.
#include "platform/shell/create_system_info_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

using namespace sonavek;

namespace {

const wchar_t* const ToolKey = LR"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
const wchar_t* const LocationKey = LR"(SOFTWARE\Microsoft\Shared Tools Location)";

bool valueExists(const wchar_t* keyName, const wchar_t* valueName) {
    return RegGetValueW(HKEY_LOCAL_MACHINE, keyName, valueName, RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

// A string value, stored with its terminating NUL or without it.
void setValue(const wchar_t* keyName, const wchar_t* valueName, const QString& text, bool withNul) {
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             nullptr),
             LONG(ERROR_SUCCESS));
    const std::wstring value = text.toStdWString();
    const DWORD bytes = DWORD((value.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
    const LONG set = RegSetValueExW(key, valueName, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(key);
    QCOMPARE(set, LONG(ERROR_SUCCESS));
}

// The values only: the keys may hold others of the system's.
void removeValues() {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, ToolKey, L"PATH");
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, LocationKey, L"MSINFO");
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString readMarker(const QString& program) {
    QFile file(program + QStringLiteral(".started"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return QString::fromWCharArray(reinterpret_cast<const wchar_t*>(bytes.constData()),
                                   bytes.size() / int(sizeof(wchar_t)));
}

} // namespace

class TestWindowsSystemInfoLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Only in a prefix of the test's own: a real system's entries are never touched.
        if (valueExists(ToolKey, L"PATH") || valueExists(LocationKey, L"MSINFO"))
            QSKIP("this system has its own System Information entries");
        standIn_ = QCoreApplication::applicationDirPath() + QStringLiteral("/started_stand_in.exe");
        QVERIFY2(QFile::exists(standIn_), qPrintable(standIn_));
    }
    void cleanup() { removeValues(); }

    void nothingRecorded() { QVERIFY(!createSystemInfoLauncher()->start()); }

    // Where each value points, and which program (if any) starts: the tool's own path wins and
    // is not second-guessed; the folder is used only when it holds MSINFO32.EXE.
    void entries_data() {
        QTest::addColumn<QString>("toolPath"); // relative to the test's folder, "" for none
        QTest::addColumn<bool>("toolPathWithNul");
        QTest::addColumn<QString>("location"); // the same
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("startedProgram");
        const QString tool = QStringLiteral("Microsoft Shared/MSInfo/msinfo32.exe");
        const QString folder = QStringLiteral("Shared Tools/MSInfo");
        const QString inFolder = folder + QStringLiteral("/MSINFO32.EXE");
        QTest::newRow("the tool's path") << tool << true << "" << true << tool;
        QTest::newRow("the tool's path stored without its NUL")
            << tool << false << "" << true << tool;
        QTest::newRow("the tool's path beside a folder") << tool << true << folder << true << tool;
        QTest::newRow("the tool's path names nothing: the folder is not tried")
            << QStringLiteral("nowhere/msinfo32.exe") << true << folder << false << "";
        QTest::newRow("a folder holding MSINFO32.EXE") << "" << true << folder << true << inFolder;
        QTest::newRow("a folder without it")
            << "" << true << QStringLiteral("empty folder") << false << "";
    }
    void entries() {
        QFETCH(QString, toolPath);
        QFETCH(bool, toolPathWithNul);
        QFETCH(QString, location);
        QFETCH(bool, started);
        QFETCH(QString, startedProgram);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both places hold a stand-in, so whichever is started says so.
        for (const QString& program : {QStringLiteral("Microsoft Shared/MSInfo/msinfo32.exe"),
                                       QStringLiteral("Shared Tools/MSInfo/MSINFO32.EXE")}) {
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(program).path()));
            QVERIFY(QFile::copy(standIn_, dir.filePath(program)));
        }
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty folder")));
        if (!toolPath.isEmpty())
            setValue(ToolKey, L"PATH", native(dir.filePath(toolPath)), toolPathWithNul);
        if (!location.isEmpty())
            setValue(LocationKey, L"MSINFO", native(dir.filePath(location)), true);

        QCOMPARE(createSystemInfoLauncher()->start(), started);
        if (!started)
            return;
        const QString program = dir.filePath(startedProgram);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program + QStringLiteral(".started")), 60000);
        // Its path, quoted, and nothing else: spaces in it split nothing.
        QCOMPARE(readMarker(program), QLatin1Char('"') + native(program) + QLatin1Char('"'));
    }

private:
    QString standIn_;
};

QTEST_GUILESS_MAIN(TestWindowsSystemInfoLauncher)
#include "test_windows_system_info_launcher.moc"
