#include "platform/audio/audio_file.h"

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <windows.h>

namespace sonavek::audio {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Paths into the device namespace ("\\.\COM1", "\\.\pipe\x") and the old device names
// ("CON", "COM1" in any folder) name no file, and opening or reading some of them waits for the
// other end; with no console attached "CON" does not even open.
bool namesDevice(const QString& native) {
    if (native.startsWith(QLatin1String("\\\\.\\")) ||
        native.startsWith(QLatin1String("\\\\?\\GLOBALROOT"), Qt::CaseInsensitive))
        return true;
    // Windows drops trailing dots and spaces from a name, so "CON. " is the console too.
    QString name = native.mid(native.lastIndexOf(QLatin1Char('\\')) + 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name = name.toUpper();
    static const QStringList devices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (devices.contains(name))
        return true;
    return name.size() == 4 &&
           (name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("LPT"))) &&
           name.back() >= QLatin1Char('1') && name.back() <= QLatin1Char('9');
}

// Long paths need the "\\?\" form, which takes only absolute paths with backslashes.
std::wstring systemPath(const QString& native) {
    std::wstring wide = native.toStdWString();
    if (wide.size() < MAX_PATH - 12 || native.startsWith(QLatin1String("\\\\")))
        return wide;
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QDir(native).absolutePath()));
    return L"\\\\?\\" + absolute.toStdWString();
}

} // namespace

std::unique_ptr<AudioFile> AudioFile::open(const QString& path, const std::atomic<bool>& cancelled,
                                           QString* reason) {
    const QString native = QDir::toNativeSeparators(path);
    if (namesDevice(native)) {
        *reason = QStringLiteral("Not a regular file.");
        return nullptr;
    }
    // Backup semantics let a folder open too, so it is told apart from a file it may not read.
    const HANDLE handle =
        CreateFileW(systemPath(native).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = qt_error_string(int(GetLastError()));
        return nullptr;
    }
    // A console, a pipe or a device ("CON", "NUL") is no disk file.
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(handle, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!regular || (info.nFileSizeHigh == 0 && info.nFileSizeLow == 0)) {
        *reason =
            regular ? QStringLiteral("The file is empty.") : QStringLiteral("Not a regular file.");
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<AudioFile>(new AudioFile(reinterpret_cast<Handle>(handle), cancelled));
}

AudioFile::~AudioFile() {
    CloseHandle(handleOf(handle_));
}

std::ptrdiff_t AudioFile::readDirect(void* buffer, std::size_t bytes) {
    DWORD done = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30));
    if (!ReadFile(handleOf(handle_), buffer, asked, &done, nullptr))
        return -1;
    return static_cast<std::ptrdiff_t>(done);
}

std::int64_t AudioFile::seekDirect(std::int64_t offset, int whence) {
    const DWORD method = whence == SEEK_SET   ? FILE_BEGIN
                         : whence == SEEK_CUR ? FILE_CURRENT
                         : whence == SEEK_END ? FILE_END
                                              : DWORD(-1);
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (method == DWORD(-1) || !SetFilePointerEx(handleOf(handle_), distance, &position, method))
        return -1;
    return position.QuadPart;
}

} // namespace sonavek::audio
