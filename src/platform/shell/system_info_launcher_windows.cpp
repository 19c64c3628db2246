// The system-information tool on Windows: msinfo32, found through the registry.

#include "dialogs/registry_value.h"
#include "platform/system_info_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <memory>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace sonavek {

namespace {

constexpr DWORD valueBufferSize = 1024;

// Reads a string value under root\keyName. On any failure, or for a value that is not a
// plain string, value is empty and the result false.
bool GetKeyValue(HKEY root, const char* keyName, const char* valueName, QString& value) {
    value.clear();
    HKEY key = nullptr;
    // Read access is all this needs; asking for more (the 0x2003F mask that also allows
    // writing) fails for users who may not change HKEY_LOCAL_MACHINE.
    if (RegOpenKeyExA(root, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;

    char buffer[valueBufferSize] = {};
    DWORD size = valueBufferSize;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return false;

    value =
        QString::fromLocal8Bit(registryStringValue(QByteArrayView(buffer, valueBufferSize), size));
    return true;
}

// Starts the program in a normal window that takes the focus.
bool startNormal(const QString& program) {
    const QString native = QDir::toNativeSeparators(program);
    std::wstring application = native.toStdWString();
    // The command line is written to by CreateProcessW, so it needs its own buffer; quoting
    // keeps a path with spaces as one argument.
    std::wstring commandLine = L"\"" + application + L"\"";

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

class WindowsSystemInfoLauncher : public SystemInfoLauncher {
public:
    bool start() override {
        QString path;
        if (GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                        path))
            return startNormal(path);

        // Older systems only record the folder the shared tools live in.
        if (GetKeyValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO",
                        path)) {
            const QString program = path + QStringLiteral("\\MSINFO32.EXE");
            if (QFileInfo(program).isFile())
                return startNormal(program);
        }
        return false;
    }
};

std::unique_ptr<SystemInfoLauncher> makeWindowsSystemInfoLauncher() {
    return std::make_unique<WindowsSystemInfoLauncher>();
}

} // namespace sonavek
