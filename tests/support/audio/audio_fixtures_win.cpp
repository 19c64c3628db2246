#include "audio_fixtures.h"

#include <QDir>
#include <QFile>

namespace sonavek::test {

// The files were made on the Linux side while building, under wine's drive Z:, which is the
// Linux side's root. Each test plays copies of its own, as it may change or delete them.
bool AudioFixtures::make(QString* error, bool withLong) {
    if (!dir_.isValid()) {
        *error = dir_.errorString();
        return false;
    }
    if (withLong) {
        *error = QStringLiteral("The long file is not made for the Windows tests.");
        return false;
    }
    const QDir made(QStringLiteral("Z:" SONAVEK_AUDIO_FIXTURE_DIR));
    const QStringList names = made.entryList(QDir::Files);
    if (!names.contains(QStringLiteral("cbr-440.mp3"))) {
        *error = QStringLiteral("No audio files in %1").arg(made.path());
        return false;
    }
    for (const QString& name : names) {
        if (!QFile::copy(made.filePath(name), dir_.filePath(name))) {
            *error = QStringLiteral("%1 could not be copied").arg(name);
            return false;
        }
    }
    return true;
}

} // namespace sonavek::test
