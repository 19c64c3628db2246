// Nothing of a run is kept for the next: the file dialog, used as the program uses it, leaves
// no registry key and no AppData folder named for the program, and no Qt settings (the
// dialog's last folder and history) that the next run would read.
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/run_only_settings.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <windows.h>

using namespace sonavek;

namespace {

const QStringList ProgramNames = {QStringLiteral("Sonavek"), QStringLiteral("Roridozerer")};

bool namedForTheProgram(const QString& name) {
    for (const QString& word : ProgramNames)
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList subkeys(HKEY root, const wchar_t* path) {
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names << QString::fromWCharArray(name, int(length));
    }
    RegCloseKey(key);
    return names;
}

// Registry keys and AppData folders named for the program, two levels deep.
QStringList programPlaces() {
    QStringList found;
    const struct {
        HKEY root;
        const wchar_t* path;
        const char* name;
    } roots[] = {{HKEY_CURRENT_USER, L"Software", "HKCU\\Software"},
                 {HKEY_LOCAL_MACHINE, L"Software", "HKLM\\Software"},
                 {HKEY_LOCAL_MACHINE, L"Software\\WOW6432Node", "HKLM\\Software\\WOW6432Node"}};
    for (const auto& root : roots)
        for (const QString& vendor : subkeys(root.root, root.path)) {
            const QString vendorPath = QString::fromWCharArray(root.path) + u'\\' + vendor;
            if (namedForTheProgram(vendor))
                found << QLatin1String(root.name) + u'\\' + vendor;
            for (const QString& product : subkeys(root.root, qUtf16Printable(vendorPath)))
                if (namedForTheProgram(product))
                    found << QLatin1String(root.name) + u'\\' + vendor + u'\\' + product;
        }
    for (const char* variable : {"APPDATA", "LOCALAPPDATA", "PROGRAMDATA"}) {
        const QDir base(qEnvironmentVariable(variable));
        for (const QString& folder : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (namedForTheProgram(folder))
                found << base.filePath(folder);
            for (const QString& inner :
                 QDir(base.filePath(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (namedForTheProgram(inner))
                    found << base.filePath(folder) + u'/' + inner;
        }
    }
    return found;
}

// Everything Qt's own widgets keep for every Qt program of the user (the registry on Windows).
QStringList qtProjectSettings() {
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    QStringList entries;
    for (const QString& key : qt.allKeys())
        entries << key + u'=' + qt.value(key).toString();
    return entries;
}

// Closes the system's file dialog with this title as Cancel does, once it shows.
void cancelDialogOnceShown(const QString& title) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title] {
        if (HWND dialog = FindWindowW(nullptr, qUtf16Printable(title))) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Asks every window of the process to close, as its close box does: the main window, and any
// message box it shows at start-up.
// Says whether it found any.
bool closeWindowsOf(qint64 process) {
    struct Search {
        DWORD process;
        bool found;
    } search{DWORD(process), false};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search.process && IsWindowVisible(window)) {
                PostMessageW(window, WM_CLOSE, 0, 0);
                search.found = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

class TestNoSavedSettings : public QObject {
    Q_OBJECT
private slots:
    // The program's own names, as it starts.
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Sonavek"));
        QApplication::setOrganizationName(QStringLiteral("Brumo Roridozerer"));
        QVERIFY2(programPlaces().isEmpty(), qPrintable(programPlaces().join(u' ')));
    }

    // What this test looks for is found where it is.
    void aProgramKeyIsSeen() {
        {
            QSettings own;
            own.setValue(QStringLiteral("seen"), true);
        }
        QVERIFY(!programPlaces().isEmpty());
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brumo Roridozerer");
        QVERIFY2(programPlaces().isEmpty(), qPrintable(programPlaces().join(u' ')));
    }

    void fileDialogs() {
        const QStringList qtBefore = qtProjectSettings();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        {
            RunOnlySettings settings;
            QtFileDialog dialog;
            CommonDialogSettings open;
            open.title = QStringLiteral("Add MP3 Files to the Play List");
            open.filter = QStringLiteral("MP3 Files|*.mp3;*.mp2");
            open.multiSelect = true;
            open.mustExist = true;
            open.fileNames = {folder.path()};
            cancelDialogOnceShown(open.title);
            QCOMPARE(dialog.showOpen(open).outcome, FileDialogOutcome::Cancelled);

            CommonDialogSettings save;
            save.title = QStringLiteral("Save Play List");
            save.filter = QStringLiteral("Play Lists|*.ply");
            save.fileNames = {QDir(folder.path()).filePath(QStringLiteral("list.ply"))};
            cancelDialogOnceShown(save.title);
            QCOMPARE(dialog.showSave(save).outcome, FileDialogOutcome::Cancelled);
        }
        QVERIFY2(programPlaces().isEmpty(), qPrintable(programPlaces().join(u' ')));
        QCOMPARE(qtProjectSettings(), qtBefore);
    }

    // The program itself, started and closed.
    void program() {
        QString path = qEnvironmentVariable("SONAVEK_WINDOWS_PROGRAM");
        if (path.isEmpty())
            QSKIP("SONAVEK_WINDOWS_PROGRAM names no program");
        if (path.startsWith(u'/'))
            path.prepend(QStringLiteral("Z:")); // the Linux side's root, as wine names it
        const QStringList qtBefore = qtProjectSettings();
        QProcess sonavek;
        sonavek.start(path, {});
        QVERIFY2(sonavek.waitForStarted(60000), qPrintable(sonavek.errorString()));
        bool shown = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (sonavek.state() == QProcess::NotRunning)
                    return true;
                shown = closeWindowsOf(sonavek.processId()) || shown;
                return false;
            }(),
            60000);
        QVERIFY2(shown, "the program showed no window");
        QCOMPARE(sonavek.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sonavek.exitCode(), 0);
        QVERIFY2(programPlaces().isEmpty(), qPrintable(programPlaces().join(u' ')));
        QCOMPARE(qtProjectSettings(), qtBefore);
    }
};

QTEST_MAIN(TestNoSavedSettings)
#include "test_no_saved_settings_win.moc"
