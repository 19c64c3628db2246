#include "platform/shell/windows_system_info_launcher.h"

#include <optional>
#include <string>
#include <windows.h>

namespace sonavek {

namespace {

// A string value under HKEY_LOCAL_MACHINE in one view of the registry, without its
// terminating NUL whether it was stored with one or not. The key is opened for reading only: a
// standard user may not open it for more.
std::optional<std::wstring> machineString(REGSAM view, const wchar_t* keyName,
                                          const wchar_t* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::wstring> value;
    DWORD bytes = 0;
    if (RegGetValueW(key, nullptr, valueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        std::wstring text(bytes / sizeof(wchar_t), L'\0');
        if (RegGetValueW(key, nullptr, valueName, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) ==
            ERROR_SUCCESS) {
            text.resize(wcsnlen(text.c_str(), bytes / sizeof(wchar_t)));
            value = std::move(text);
        }
    }
    RegCloseKey(key);
    return value;
}

// The value as the 64-bit view has it, else the 32-bit view: a 64-bit program sees the 64-bit
// view, and an installation that is 32-bit records itself only in the other.
std::optional<std::wstring> machineString(const wchar_t* keyName, const wchar_t* valueName) {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
        if (auto value = machineString(view, keyName, valueName))
            return value;
    return std::nullopt;
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Starts the program by its path alone: the command line is the quoted path, no arguments, and
// no command interpreter reads it.
bool startProgram(const std::wstring& path) {
    if (path.empty())
        return false;
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace

bool WindowsSystemInfoLauncher::start() {
    if (const auto program = machineString(LR"(SOFTWARE\Microsoft\Shared Tools\MSINFO)", L"PATH"))
        return startProgram(*program);
    const auto folder = machineString(LR"(SOFTWARE\Microsoft\Shared Tools Location)", L"MSINFO");
    if (!folder)
        return false;
    const std::wstring program = *folder + LR"(\MSINFO32.EXE)";
    return isFile(program) && startProgram(program);
}

} // namespace sonavek
