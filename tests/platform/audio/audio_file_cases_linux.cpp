/*
 * Adds the Linux rows of awkward paths: a path that runs through a regular file, expected to fail
 * with that system error, and a device and a FIFO, both refused as not regular files. PathStandIn
 * needs nothing here, so it holds no handle.
 */
#include "audio_file_cases.h"
#include "system_error.h"

#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace sonavek::test {

void addSystemRows(const MakeFile& file, const QByteArray& contents, const QString& folder) {
    const QString notRegular = QStringLiteral("Not a regular file.");
    QTest::newRow("a file where a folder should be")
        << file(QStringLiteral("plain.mp3"), contents) + QStringLiteral("/a.mp3")
        << qt_error_string(systemErrorNumber(FileError::FileInPath));
    QTest::newRow("device") << QStringLiteral("/dev/null") << notRegular;
    // No writer: a blocking open would wait for one forever.
    const QString fifo = folder + QStringLiteral("/fifo.mp3");
    // When mkfifo fails, the row's path is empty.
    QTest::newRow("FIFO") << (::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 ? fifo
                                                                                       : QString())
                          << notRegular;
}

PathStandIn::PathStandIn(const QString&) {}

PathStandIn::~PathStandIn() = default;

} // namespace sonavek::test
