/*
 * Adds the Windows rows: a real file reached by backslashes and one beyond MAX_PATH, both expected
 * to open and read (empty reason), then device names, device paths and a named pipe, all refused
 * as not regular files. PathStandIn gives the pipe row a server while it lives; any other path
 * gets none.
 */
#include "audio_file_cases.h"

#include <QDir>
#include <QTest>
#include <windows.h>

namespace sonavek::test {

namespace {

// A pipe with a server but no writer: reading it would wait forever.
const QString pipeName = QStringLiteral("\\\\.\\pipe\\sonavek-test-audio-file");

} // namespace

void addSystemRows(const MakeFile& file, const QByteArray& contents, const QString& folder) {
    const QString notRegular = QStringLiteral("Not a regular file.");
    QTest::newRow("backslashes") << QDir::toNativeSeparators(
                                        file(QStringLiteral("plain.mp3"), contents))
                                 << QString();
    QString deep = folder;
    // Grows the folder until the path passes 300 characters, beyond MAX_PATH's 260.
    while (deep.size() < 300)
        deep += QStringLiteral("/очень-длинная-папка");
    QTest::newRow("path longer than MAX_PATH")
        << (QDir().mkpath(deep)
                ? file(deep.mid(folder.size() + 1) + QStringLiteral("/долгий.mp3"), contents)
                : QString())
        << QString();
    QTest::newRow("console") << QStringLiteral("CON") << notRegular;
    QTest::newRow("null device") << QStringLiteral("NUL") << notRegular;
    QTest::newRow("serial port in a folder") << folder + QStringLiteral("/COM1") << notRegular;
    QTest::newRow("console, dots and spaces dropped") << QStringLiteral("con. ") << notRegular;
    QTest::newRow("device path") << QStringLiteral("\\\\.\\NUL") << notRegular;
    QTest::newRow("device path, forward slashes") << QStringLiteral("//./NUL") << notRegular;
    QTest::newRow("named pipe") << pipeName << notRegular;
}

PathStandIn::PathStandIn(const QString& path) {
    if (path != pipeName)
        return;
    const HANDLE pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()),
                                         PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    // The handle is kept only when valid, so the destructor closes only a real pipe.
    if (pipe != INVALID_HANDLE_VALUE)
        handle_ = pipe;
}

PathStandIn::~PathStandIn() {
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

} // namespace sonavek::test
