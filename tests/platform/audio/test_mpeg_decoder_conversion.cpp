// A file decoded into another stream's rate and channels sounds as it does in its own: the
// same tone, as clean, for as long. (Dropping and repeating samples, the cheap way, leaves
// mirror images of the tone and whistles well above the file's own coding noise.)
#include "audio_fixtures.h"
#include "platform/audio/mpeg_decoder.h"

#include <QTest>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace sonavek;
using namespace sonavek::audio;
using namespace sonavek::test;

Q_DECLARE_METATYPE(sonavek::audio::PcmFormat)

namespace {

struct Decoded {
    PcmFormat format;
    std::vector<std::int16_t> samples; // interleaved
};

Decoded decodeAll(const QString& path, const PcmFormat& into = {}) {
    const std::atomic<bool> notCancelled = false;
    QString reason;
    std::unique_ptr<MpegDecoder> decoder = MpegDecoder::open(path, notCancelled, &reason, into);
    if (!decoder)
        return {};
    Decoded decoded{decoder->format(), {}};
    std::vector<std::byte> buffer(10000);
    for (;;) {
        const MpegDecoder::Chunk chunk = decoder->decode(buffer);
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.data());
        decoded.samples.insert(decoded.samples.end(), samples, samples + chunk.bytes / 2);
        if (chunk.ended || chunk.formatChanged)
            break;
    }
    return decoded;
}

// How far a channel is from a pure tone of `frequency`, in dB below its power: the middle half,
// less the sine that fits it best.
double noiseBelowTone(const Decoded& decoded, int channel, double frequency) {
    const auto channels = std::size_t(decoded.format.channels);
    const std::size_t frames = decoded.samples.size() / channels;
    const std::size_t from = frames / 4;
    const std::size_t to = frames * 3 / 4;
    const double step = 2 * std::numbers::pi * frequency / decoded.format.rate;
    double sine = 0;
    double cosine = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double x = decoded.samples[i * channels + std::size_t(channel)];
        sine += x * std::sin(step * double(i));
        cosine += x * std::cos(step * double(i));
    }
    sine *= 2.0 / double(to - from);
    cosine *= 2.0 / double(to - from);
    double total = 0;
    double rest = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double x = decoded.samples[i * channels + std::size_t(channel)];
        const double r =
            x - sine * std::sin(step * double(i)) - cosine * std::cos(step * double(i));
        total += x * x;
        rest += r * r;
    }
    return 10 * std::log10(total / std::max(rest, 1e-9));
}

} // namespace

class TestMpegDecoderConversion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void convertsCleanly_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<PcmFormat>("into");
        QTest::newRow("22.05 kHz mono into 44.1 kHz stereo")
            << "mono-22k-880.mp3" << 880.0 << PcmFormat{44100, 2};
        QTest::newRow("22.05 kHz mono into 48 kHz stereo")
            << "mono-22k-880.mp3" << 880.0 << PcmFormat{48000, 2};
        QTest::newRow("48 kHz stereo into 44.1 kHz stereo")
            << "rate-48k-550.mp3" << 550.0 << PcmFormat{44100, 2};
        QTest::newRow("44.1 kHz stereo into 48 kHz stereo")
            << "cbr-440.mp3" << 440.0 << PcmFormat{48000, 2};
    }
    void convertsCleanly() {
        QFETCH(QString, file);
        QFETCH(double, frequency);
        QFETCH(PcmFormat, into);
        const Decoded own = decodeAll(fixtures_.path(file));
        const Decoded converted = decodeAll(fixtures_.path(file), into);
        QVERIFY(own.format.isValid() && !own.samples.empty());
        QCOMPARE(converted.format, into);

        // As long, to within a decoder frame (1152 samples) at the new rate.
        const double ownSeconds =
            double(own.samples.size() / std::size_t(own.format.channels)) / own.format.rate;
        const double convertedSeconds =
            double(converted.samples.size() / std::size_t(into.channels)) / into.rate;
        QVERIFY2(
            std::abs(ownSeconds - convertedSeconds) < 1152.0 / into.rate,
            qPrintable(QStringLiteral("%1 s, not %2 s").arg(convertedSeconds).arg(ownSeconds)));
        // As clean as the file's own coding leaves it, on every channel, to within 3 dB.
        const double ownClean = noiseBelowTone(own, 0, frequency);
        for (int channel = 0; channel < into.channels; ++channel) {
            const double clean = noiseBelowTone(converted, channel, frequency);
            qInfo("channel %d: noise %.1f dB below the tone, the file's own %.1f dB", channel,
                  clean, ownClean);
            QVERIFY2(clean > ownClean - 3,
                     qPrintable(QStringLiteral("channel %1: noise %2 dB below the tone, the "
                                               "file's own %3 dB")
                                    .arg(channel)
                                    .arg(clean, 0, 'f', 1)
                                    .arg(ownClean, 0, 'f', 1)));
        }
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpegDecoderConversion)
#include "test_mpeg_decoder_conversion.moc"
