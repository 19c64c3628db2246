// Stands in for a program the tests expect to be started: it writes the command line it was
// given into a file beside itself, named after itself with ".started" added.
#include <string>
#include <windows.h>

int main() {
    std::wstring marker(MAX_PATH, L'\0');
    marker.resize(GetModuleFileNameW(nullptr, marker.data(), DWORD(marker.size())));
    marker += L".started";
    const wchar_t* commandLine = GetCommandLineW();
    // Written under another name and then renamed: whoever waits for the marker reads it whole.
    const std::wstring part = marker + L".part";
    const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const bool ok = WriteFile(file, commandLine, DWORD(wcslen(commandLine) * sizeof(wchar_t)),
                              &written, nullptr);
    CloseHandle(file);
    return ok && MoveFileExW(part.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
