// The system-information launcher against the real registry of a wine prefix, in both its
// views (64-bit and 32-bit): the two values it reads are set by the test (a fresh prefix has
// neither) and removed again with any key made for them, and a stand-in program records that it
// was started and how.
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
// Every key the values may need made, parents before their children.
const wchar_t* const MadeKeys[] = {LR"(SOFTWARE\Microsoft\Shared Tools)", ToolKey, LocationKey};

// The registry's two views, as a 64-bit program names them.
enum class View { Bits64, Bits32 };

REGSAM flagOf(View view) {
    return view == View::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

bool keyExists(View view, const wchar_t* keyName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ | flagOf(view), &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool valueExists(View view, const wchar_t* keyName, const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ | flagOf(view), &key) !=
        ERROR_SUCCESS)
        return false;
    const bool found =
        RegQueryValueExW(key, valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

// A string value, stored with its terminating NUL or without it.
void setValue(View view, const wchar_t* keyName, const wchar_t* valueName, const QString& text,
              bool withNul) {
    HKEY key = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, nullptr, 0, KEY_WRITE | flagOf(view),
                             nullptr, &key, nullptr),
             LONG(ERROR_SUCCESS));
    const std::wstring value = text.toStdWString();
    const DWORD bytes = DWORD((value.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
    const LONG set = RegSetValueExW(key, valueName, 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    RegCloseKey(key);
    QCOMPARE(set, LONG(ERROR_SUCCESS));
}

void removeValue(View view, const wchar_t* keyName, const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_SET_VALUE | flagOf(view), &key) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, valueName);
    RegCloseKey(key);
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

// One view's entries: paths relative to the test's folder, "" for none.
struct Entries {
    QString toolPath;
    QString location;
    bool toolPathWithNul = true;
};

} // namespace

Q_DECLARE_METATYPE(Entries)

class TestWindowsSystemInfoLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Only in a prefix of the test's own: a real system's entries are never touched.
        for (const View view : {View::Bits64, View::Bits32}) {
            if (valueExists(view, ToolKey, L"PATH") || valueExists(view, LocationKey, L"MSINFO"))
                QSKIP("this system has its own System Information entries");
            for (const wchar_t* key : MadeKeys)
                if (!keyExists(view, key))
                    madeKeys_.append({view, key});
        }
        // The two views are two: what one holds the other does not show.
        setValue(View::Bits32, LocationKey, L"MSINFO", QStringLiteral("C:\\"), true);
        const bool apart = !valueExists(View::Bits64, LocationKey, L"MSINFO");
        cleanup();
        QVERIFY2(apart, "the registry shows one view only");
        standIn_ = QCoreApplication::applicationDirPath() + QStringLiteral("/started_stand_in.exe");
        QVERIFY2(QFile::exists(standIn_), qPrintable(standIn_));
    }
    // The values go, and the keys made for them, children first.
    void cleanup() {
        for (const View view : {View::Bits64, View::Bits32}) {
            removeValue(view, ToolKey, L"PATH");
            removeValue(view, LocationKey, L"MSINFO");
        }
        for (auto made = madeKeys_.crbegin(); made != madeKeys_.crend(); ++made)
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, made->second, flagOf(made->first), 0);
    }
    void cleanupTestCase() {
        for (const auto& [view, key] : madeKeys_)
            QVERIFY2(!keyExists(view, key), qPrintable(QString::fromWCharArray(key)));
    }

    void nothingRecorded() { QVERIFY(!createSystemInfoLauncher()->start()); }

    // Where each value points, and which program (if any) starts: the tool's own path wins and
    // is not second-guessed; the folder is used only when it holds MSINFO32.EXE. Each value is
    // looked for in the 64-bit view first, then in the 32-bit one.
    void entries_data() {
        QTest::addColumn<Entries>("bits64");
        QTest::addColumn<Entries>("bits32");
        QTest::addColumn<QString>("startedProgram"); // "" when nothing starts
        const QString tool = QStringLiteral("Microsoft Shared/MSInfo/msinfo32.exe");
        const QString folder = QStringLiteral("Shared Tools/MSInfo");
        const QString inFolder = folder + QStringLiteral("/MSINFO32.EXE");
        const QString tool32 = QStringLiteral("Microsoft Shared (x86)/MSInfo/msinfo32.exe");
        const QString folder32 = QStringLiteral("Shared Tools (x86)/MSInfo");
        const QString inFolder32 = folder32 + QStringLiteral("/MSINFO32.EXE");
        const Entries none;
        QTest::newRow("the tool's path") << Entries{tool, ""} << none << tool;
        QTest::newRow("the tool's path stored without its NUL")
            << Entries{tool, "", false} << none << tool;
        QTest::newRow("the tool's path beside a folder") << Entries{tool, folder} << none << tool;
        QTest::newRow("the tool's path names nothing: the folder is not tried")
            << Entries{QStringLiteral("nowhere/msinfo32.exe"), folder} << none << "";
        QTest::newRow("a folder holding MSINFO32.EXE") << Entries{"", folder} << none << inFolder;
        QTest::newRow("a folder without it")
            << Entries{"", QStringLiteral("empty folder")} << none << "";

        QTest::newRow("in neither view") << none << none << "";
        QTest::newRow("the tool's path in the 32-bit view only")
            << none << Entries{tool32, ""} << tool32;
        QTest::newRow("the tool's path in the 32-bit view only, without its NUL")
            << none << Entries{tool32, "", false} << tool32;
        QTest::newRow("a folder in the 32-bit view only")
            << none << Entries{"", folder32} << inFolder32;
        QTest::newRow("in both views: the 64-bit one's")
            << Entries{tool, folder} << Entries{tool32, folder32} << tool;
        QTest::newRow("folders in both views: the 64-bit one's")
            << Entries{"", folder} << Entries{"", folder32} << inFolder;
        QTest::newRow("the tool's path in the 32-bit view before a folder in the 64-bit one")
            << Entries{"", folder} << Entries{tool32, ""} << tool32;
        QTest::newRow("the 64-bit view's path names nothing: the 32-bit one's is not tried")
            << Entries{QStringLiteral("nowhere/msinfo32.exe"), ""} << Entries{tool32, ""} << "";
        QTest::newRow("the 64-bit view's folder lacks it: the 32-bit one's is not tried")
            << Entries{"", QStringLiteral("empty folder")} << Entries{"", folder32} << "";
    }
    void entries() {
        QFETCH(Entries, bits64);
        QFETCH(Entries, bits32);
        QFETCH(QString, startedProgram);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Every place holds a stand-in, so whichever is started says so.
        for (const QString& program : {QStringLiteral("Microsoft Shared/MSInfo/msinfo32.exe"),
                                       QStringLiteral("Shared Tools/MSInfo/MSINFO32.EXE"),
                                       QStringLiteral("Microsoft Shared (x86)/MSInfo/msinfo32.exe"),
                                       QStringLiteral("Shared Tools (x86)/MSInfo/MSINFO32.EXE")}) {
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(program).path()));
            QVERIFY(QFile::copy(standIn_, dir.filePath(program)));
        }
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty folder")));
        for (const auto& [view, entries] :
             {std::pair{View::Bits64, bits64}, {View::Bits32, bits32}}) {
            if (!entries.toolPath.isEmpty())
                setValue(view, ToolKey, L"PATH", native(dir.filePath(entries.toolPath)),
                         entries.toolPathWithNul);
            if (!entries.location.isEmpty())
                setValue(view, LocationKey, L"MSINFO", native(dir.filePath(entries.location)),
                         true);
        }

        QCOMPARE(createSystemInfoLauncher()->start(), !startedProgram.isEmpty());
        if (startedProgram.isEmpty())
            return;
        const QString program = dir.filePath(startedProgram);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program + QStringLiteral(".started")), 60000);
        // Its path, quoted, and nothing else: spaces in it split nothing.
        QCOMPARE(readMarker(program), QLatin1Char('"') + native(program) + QLatin1Char('"'));
    }

private:
    QString standIn_;
    // The keys this prefix did not have before the test.
    QList<std::pair<View, const wchar_t*>> madeKeys_;
};

QTEST_GUILESS_MAIN(TestWindowsSystemInfoLauncher)
#include "test_windows_system_info_launcher.moc"
