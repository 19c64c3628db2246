#include "reference_decoder.h"

#include <QProcess>
#include <cstring>

namespace sonavek::test {

std::vector<float> decodeReference(const QString& path) {
    QProcess mpg123;
    // Signed 16-bit stereo in the machine's order on standard output; mono files come out
    // doubled into both channels.
    mpg123.start(QStringLiteral("mpg123"), {QStringLiteral("--quiet"), QStringLiteral("--stereo"),
                                            QStringLiteral("-s"), path});
    if (!mpg123.waitForFinished(60000) || mpg123.exitStatus() != QProcess::NormalExit ||
        mpg123.exitCode() != 0)
        return {};
    const QByteArray pcm = mpg123.readAllStandardOutput();
    std::vector<float> samples;
    samples.reserve(pcm.size() / 4);
    for (qsizetype i = 0; i + 3 < pcm.size(); i += 4) {
        qint16 left;
        qint16 right;
        std::memcpy(&left, pcm.constData() + i, 2);
        std::memcpy(&right, pcm.constData() + i + 2, 2);
        samples.push_back((float(left) + float(right)) / 2 / 32768.0f);
    }
    return samples;
}

} // namespace sonavek::test
