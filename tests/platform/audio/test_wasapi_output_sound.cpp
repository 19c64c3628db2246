// What the player plays on Windows, through the system's audio output into the test desktop's
// null sink (wine plays into its sound server): each file's tone in order and for its length;
// stop and pause are heard at once. The recording is made on the Linux side
// (record-sink-while.sh) into a file that grows as the sink plays.
//
// Wine's own feed to the sound server drops out now and then on a busy machine, so this
// judges order and length, not gaplessness.
#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "platform/audio/mpg123_player.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int kRate = 44100; // the recording's: mono, 16-bit
// The longest a stop or pause may take to be heard. The output holds half a second, so one
// that waited for that (instead of dropping or holding it) would show.
constexpr double kPrompt = 0.150;
// A tone's length as heard, gaps left out: where two tones meet, the window between them
// goes to one of them; and the stream's own start.
constexpr double kLengthTolerance = 0.080;
// The recording shows the end of what played once this much silence follows it.
constexpr double kQuietAfter = 0.400;

QString recordingPath() {
    return qEnvironmentVariable("SONAVEK_SINK_RECORDING");
}

// The recording from frame `from` on, as samples at full scale 1.0.
std::vector<float> recordedSince(qint64 from) {
    QFile file(recordingPath());
    std::vector<float> samples;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from * 2))
        return samples;
    const QByteArray bytes = file.readAll();
    samples.resize(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = quint8(bytes[qsizetype(2 * i)]);
        const auto high = quint8(bytes[qsizetype(2 * i + 1)]);
        samples[i] = float(qint16(quint16(low | (high << 8)))) / 32768.0f;
    }
    return samples;
}

// How far the recording has come: its frame for "now", late by one of the recorder's
// deliveries (10 ms), so delays measured from it err on the long side.
qint64 recordedFrames() {
    return QFile(recordingPath()).size() / 2;
}

double seconds(qint64 frames) {
    return double(frames) / kRate;
}

// Whether a tone heard is the one expected: the tones played in a row here differ by 12 % at
// least.
bool sameTone(double found, double expected) {
    return std::abs(found / expected - 1) <= 0.05;
}

// The tones heard, 20 ms window by window, with wine's drop-outs in mind: a gap inside a
// window would bend a frequency taken from its first and last zero crossing, so each window's
// comes from the median time between its rising crossings instead. Neighbouring windows of
// about the same frequency make a run.
std::vector<ToneRun> heardTones(const std::vector<float>& samples) {
    constexpr qint64 kWindow = kRate / 50;
    std::vector<ToneRun> runs;
    for (qint64 begin = 0; begin + kWindow <= qint64(samples.size()); begin += kWindow) {
        const std::span<const float> window =
            std::span(samples).subspan(std::size_t(begin), std::size_t(kWindow));
        std::vector<qint64> periods;
        qint64 last = -1;
        for (qint64 i = 1; i < kWindow; ++i) {
            if (window[std::size_t(i - 1)] < 0 && window[std::size_t(i)] >= 0) {
                if (last >= 0)
                    periods.push_back(i - last);
                last = i;
            }
        }
        if (firstSound(window) < 0 || periods.size() < 3)
            continue;
        std::nth_element(periods.begin(), periods.begin() + qsizetype(periods.size() / 2),
                         periods.end());
        const double frequency = double(kRate) / double(periods[periods.size() / 2]);
        if (!runs.empty() && runs.back().end == begin && sameTone(frequency, runs.back().frequency))
            runs.back().end = begin + kWindow;
        else
            runs.push_back({begin, begin + kWindow, frequency});
    }
    // Edges next to silence to the sample.
    for (ToneRun& run : runs) {
        const auto within = [&](qint64 at) {
            return std::span(samples).subspan(std::size_t(at), std::size_t(kWindow));
        };
        const qint64 lastWindow = run.end - kWindow;
        run.end = lastWindow + lastSound(within(lastWindow)) + 1;
        run.begin += firstSound(within(run.begin));
    }
    return runs;
}

// How long each expected tone sounded, gaps left out (wine's drop-outs delay the sound rather
// than lose it), bent stretches counted towards the tone they lie in. Empty when the tones
// heard are not those expected, in that order.
struct Sounded {
    double seconds = 0;
    int pieces = 0;
    // A gap shorter than a window inside one counts as sound: up to a window per gap.
    bool lasted(double expected) const {
        return std::abs(seconds - expected) <= kLengthTolerance + 0.020 * (pieces - 1);
    }
};

std::vector<Sounded> soundedFor(const std::vector<ToneRun>& runs,
                                const QList<double>& frequencies) {
    std::vector<Sounded> sounded;
    for (const ToneRun& run : runs) {
        const qsizetype tone = qsizetype(sounded.size());
        if (tone < frequencies.size() && sameTone(run.frequency, frequencies[tone])) {
            sounded.push_back({seconds(run.frames()), 1});
        } else if (tone > 0 && (sameTone(run.frequency, frequencies[tone - 1]) ||
                                seconds(run.frames()) < 0.1)) {
            sounded.back().seconds += seconds(run.frames());
            ++sounded.back().pieces;
        } else {
            return {}; // a tone that was not to be heard, or not yet
        }
    }
    if (sounded.size() != std::size_t(frequencies.size()))
        return {};
    return sounded;
}

QString describe(const std::vector<ToneRun>& runs) {
    QStringList parts;
    for (const ToneRun& run : runs)
        parts << QStringLiteral("%1 Hz %2 s at %3 s")
                     .arg(run.frequency, 0, 'f', 1)
                     .arg(seconds(run.frames()), 0, 'f', 3)
                     .arg(seconds(run.begin), 0, 'f', 3);
    return parts.join(QStringLiteral(", "));
}

// Waits until the recording from `from` on ends in quiet (if there was sound, it has ended).
bool quietAfterSound(qint64 from, int timeoutMs = 20000) {
    return QTest::qWaitFor(
        [&] {
            const std::vector<float> samples = recordedSince(from);
            return seconds(qint64(samples.size()) - (lastSound(samples) + 1)) >= kQuietAfter;
        },
        timeoutMs);
}

// Waits until sound has been heard for `forSeconds` since frame `from`.
bool heardFor(qint64 from, double forSeconds, int timeoutMs = 20000) {
    return QTest::qWaitFor(
        [&] {
            const std::vector<float> samples = recordedSince(from);
            const qint64 first = firstSound(samples);
            return first >= 0 && seconds(lastSound(samples) - first) >= forSeconds;
        },
        timeoutMs);
}

// How long sound went on after frame `at`, once it has stopped.
std::optional<double> soundAfter(qint64 at) {
    if (!quietAfterSound(at))
        return std::nullopt;
    return seconds(lastSound(recordedSince(at)) + 1);
}

struct Expected {
    double frequency;
    double seconds;
};

} // namespace

class TestWasapiOutputSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!recordingPath().isEmpty() && QFile::exists(recordingPath()),
                 "run by record-sink-while.sh, which records the sink");
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    // As the play list plays them: each queued when the one before is ending soon, started
    // when that has ended. Other rates and channel counts are converted into the stream.
    void playsEachFileInOrder() {
        const QStringList files{"cbr-440.mp3", "vbr-660.mp3", "mono-22k-880.mp3", "layer2-990.mp2",
                                "rate-48k-550.mp3"};
        const QList<Expected> expected{{440, 1.0}, {660, 0.8}, {880, 0.6}, {990, 0.9}, {550, 0.7}};
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        QSignalSpy unavailable(&player, &Player::outputUnavailable);
        int next = 0;
        const auto startNext = [&] {
            if (next < files.size()) {
                player.load(fixtures_.path(files[next++]));
                player.start();
            }
        };
        connect(&player, &Player::threadEnded, &player, startNext);
        connect(&player, &Player::endingSoon, &player, [&] {
            if (next < files.size())
                player.queueNext({fixtures_.path(files[next])});
        });
        const qint64 from = recordedFrames();
        startNext();
        QVERIFY2(QTest::qWaitFor([&] { return ended.count() == files.size(); }, 30000),
                 qPrintable(QStringLiteral("%1 of %2 ended").arg(ended.count()).arg(files.size())));
        QCOMPARE(unavailable.count(), 0);
        QVERIFY2(quietAfterSound(from), "the sound did not end");

        const std::vector<ToneRun> runs = heardTones(recordedSince(from));
        QList<double> frequencies;
        for (const Expected& tone : expected)
            frequencies << tone.frequency;
        const std::vector<Sounded> heard = soundedFor(runs, frequencies);
        QVERIFY2(!heard.empty(), qPrintable(describe(runs)));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QVERIFY2(heard[std::size_t(i)].lasted(expected[i].seconds),
                     qPrintable(QStringLiteral("file %1: %2").arg(i).arg(describe(runs))));
        }
    }

    // Stop drops what the output holds, pause holds it: either is heard at once. After the
    // pause the file goes on where it was.
    void stopAndPauseAreHeardAtOnce() {
        Mpg123Player player;
        QSignalSpy unavailable(&player, &Player::outputUnavailable);
        const QString steady = fixtures_.path("steady-600.mp3"); // 8 s

        qint64 from = recordedFrames();
        player.load(steady);
        player.start();
        QVERIFY(heardFor(from, 0.5));
        qint64 at = recordedFrames();
        player.stop();
        const std::optional<double> afterStop = soundAfter(at);
        QVERIFY2(afterStop, qPrintable(describe(heardTones(recordedSince(at)))));
        qInfo("Heard for %.0f ms after the stop", *afterStop * 1000);
        QVERIFY2(*afterStop <= kPrompt, qPrintable(QString::number(*afterStop)));

        from = recordedFrames();
        player.load(steady);
        player.start();
        QVERIFY(heardFor(from, 0.5));
        at = recordedFrames();
        player.pauseToggle();
        const std::optional<double> afterPause = soundAfter(at);
        QVERIFY2(afterPause, qPrintable(describe(heardTones(recordedSince(at)))));
        qInfo("Heard for %.0f ms after the pause", *afterPause * 1000);
        QVERIFY2(*afterPause <= kPrompt, qPrintable(QString::number(*afterPause)));

        // Resumed, the rest of the 8 s: nothing held was lost, nothing played twice.
        QSignalSpy ended(&player, &Player::threadEnded);
        at = recordedFrames();
        player.pauseToggle();
        QVERIFY(ended.wait(20000));
        QVERIFY(quietAfterSound(at));
        const std::vector<ToneRun> runs = heardTones(recordedSince(from));
        const std::vector<Sounded> heard = soundedFor(runs, {600});
        QVERIFY2(heard.size() == 1 && heard[0].lasted(8.0), qPrintable(describe(runs)));
        QCOMPARE(unavailable.count(), 0);
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestWasapiOutputSound)
#include "test_wasapi_output_sound.moc"
