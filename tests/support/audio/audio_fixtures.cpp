/*
 * Makes the audio fixtures by running the fixture script on the temporary folder, passing --long
 * first when the long file is wanted.
 */
#include "audio_fixtures.h"

#include <QProcess>

namespace sonavek::test {

bool AudioFixtures::make(QString* error, bool withLong) {
    if (!dir_.isValid()) {
        *error = dir_.errorString();
        return false;
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments;
    if (withLong)
        arguments << QStringLiteral("--long");
    arguments << dir_.path();
    script.start(QStringLiteral(SONAVEK_AUDIO_FIXTURE_SCRIPT), arguments);
    // Waits up to 120 s; a timeout, a crash or a non-zero exit code all fail with the process's
    // error text.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        *error = QStringLiteral("make-audio-fixtures.sh failed: %1").arg(script.errorString());
        return false;
    }
    return true;
}

} // namespace sonavek::test
