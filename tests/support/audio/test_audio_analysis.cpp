#include "audio_analysis.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <random>

using namespace sonavek::test;

namespace {

constexpr int kRate = 44100;

qint64 framesOf(double seconds) {
    return qint64(std::llround(seconds * kRate));
}

// Builds test signals piece by piece; the phase of a tone carries on across pieces.
class Signal {
public:
    Signal& tone(double frequency, double seconds, float amplitude = 0.5f) {
        lastFrequency = frequency;
        for (qint64 i = 0, n = framesOf(seconds); i < n; ++i) {
            samples.push_back(amplitude * float(std::sin(phase)));
            phase += 2 * std::numbers::pi * frequency / kRate;
        }
        return *this;
    }
    Signal& skip(double seconds) {
        phase += 2 * std::numbers::pi * lastFrequency * framesOf(seconds) / kRate;
        return *this;
    }
    Signal& silence(double seconds) {
        samples.insert(samples.end(), framesOf(seconds), 0.0f);
        return *this;
    }
    Signal& noise(float level) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> spread(-level, level);
        for (float& sample : samples)
            sample += spread(random);
        return *this;
    }

    std::vector<float> samples;
    double phase = 0.3;
    double lastFrequency = 0;
};

} // namespace

class TestAudioAnalysis : public QObject {
    Q_OBJECT

private slots:
    void findsTheFrequencyOfATone_data() {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<float>("noise");

        QTest::newRow("low") << 110.0 << 0.5f << 0.0f;
        QTest::newRow("fixture range") << 1320.0 << 0.5f << 0.0f;
        QTest::newRow("high") << 5000.0 << 0.5f << 0.0f;
        QTest::newRow("quiet") << 440.0 << 0.05f << 0.0f;
        QTest::newRow("coding noise") << 440.0 << 0.5f << 0.01f;
    }
    void findsTheFrequencyOfATone() {
        QFETCH(double, frequency);
        QFETCH(float, amplitude);
        QFETCH(float, noise);
        const Signal signal = Signal().tone(frequency, 0.25, amplitude).noise(noise);
        QVERIFY(std::abs(toneFrequency(signal.samples, kRate) - frequency) < frequency * 0.005);
    }

    void silenceHasNoFrequency() {
        QCOMPARE(toneFrequency(Signal().silence(0.1).noise(0.005f).samples, kRate), 0.0);
    }

    void splitsASequenceIntoTones() {
        // Silence, two tones back to back, silence, a third tone running to the end.
        const Signal signal =
            Signal().silence(0.3).tone(440, 0.5).tone(880, 0.5).silence(0.2).tone(660, 0.4);
        const std::vector<ToneRun> runs = toneRuns(signal.samples, kRate);
        QCOMPARE(runs.size(), 3u);

        QVERIFY(std::abs(runs[0].frequency - 440) < 2);
        QVERIFY(std::abs(runs[1].frequency - 880) < 2);
        QVERIFY(std::abs(runs[2].frequency - 660) < 2);
        // Next to silence the edges are exact to a sample or two (a sine starts at its own
        // level, which may be under the silence level for a sample).
        QVERIFY(std::abs(runs[0].begin - framesOf(0.3)) <= 2);
        QVERIFY(std::abs(runs[1].end - framesOf(1.3)) <= 2);
        QVERIFY(std::abs(runs[2].begin - framesOf(1.5)) <= 2);
        QCOMPARE(runs[2].end, framesOf(1.9));
        // Between two tones, within a 20 ms window.
        QVERIFY(std::abs(runs[0].end - framesOf(0.8)) <= framesOf(0.02));
        QVERIFY(std::abs(runs[1].begin - framesOf(0.8)) <= framesOf(0.02));
    }

    void dropsBlipsShorterThanThreeWindows() {
        const Signal signal = Signal().silence(0.1).tone(1000, 0.03).silence(0.1).tone(500, 0.2);
        const std::vector<ToneRun> runs = toneRuns(signal.samples, kRate);
        QCOMPARE(runs.size(), 1u);
        QVERIFY(std::abs(runs[0].frequency - 500) < 2);
    }

    void showsAGapInsideATone_data() {
        QTest::addColumn<double>("gapSeconds");
        QTest::addColumn<bool>("audible");

        QTest::newRow("seamless") << 0.0 << false;
        QTest::newRow("one millisecond") << 0.001 << true;
        QTest::newRow("twenty milliseconds") << 0.02 << true;
    }
    void showsAGapInsideATone() {
        QFETCH(double, gapSeconds);
        QFETCH(bool, audible);
        const Signal signal = Signal().tone(500, 0.3).silence(gapSeconds).tone(500, 0.3);
        // A smooth 500 Hz tone at 0.5: neighbours differ by at most 0.036, and it passes the
        // silence level for a sample or two around each zero crossing.
        const float smoothStep = 0.5f * 2 * std::numbers::pi_v<float> * 500 / kRate;
        QCOMPARE(longestSilence(signal.samples) >= framesOf(gapSeconds), true);
        QCOMPARE(longestSilence(signal.samples) > 3, audible);
        QCOMPARE(largestStep(signal.samples) > 2 * smoothStep, audible);
    }

    // Audio lost from the middle of a tone leaves no silence and, at a lucky phase, no
    // step: only the phase tells.
    void showsAudioLostFromATone_data() {
        QTest::addColumn<double>("lostSeconds");
        QTest::addColumn<double>("minJump");
        QTest::addColumn<double>("maxJump");

        // A 500 Hz period is 88.2 frames.
        QTest::newRow("nothing lost") << 0.0 << 0.0 << 0.05;
        QTest::newRow("ten frames") << 10.0 / kRate << 4.0 << 10.5;
        QTest::newRow("one MPEG frame") << 1152.0 / kRate << 2.0 << 6.5; // 6 mod 88.2
    }
    void showsAudioLostFromATone() {
        QFETCH(double, lostSeconds);
        QFETCH(double, minJump);
        QFETCH(double, maxJump);
        const Signal signal = Signal().tone(500, 0.3).skip(lostSeconds).tone(500, 0.3);
        const double jump = largestPhaseJump(signal.samples, kRate, 500);
        QVERIFY2(jump >= minJump && jump <= maxJump, qPrintable(QString::number(jump)));
    }

    void findsWhereAStretchWasHeard() {
        const Signal heard = Signal().silence(0.05).tone(500, 0.2).tone(700, 0.2).noise(0.001f);
        const Signal original = Signal().silence(0.05).tone(500, 0.2).tone(700, 0.2);
        // 20 ms around the change of tone, found in the noisy copy.
        const auto stretch = std::span(original.samples).subspan(framesOf(0.24), framesOf(0.02));
        const qint64 at = bestMatch(heard.samples, stretch, 0, framesOf(0.5));
        QCOMPARE(at, framesOf(0.24));
        const float difference =
            largestDifference(std::span(heard.samples).subspan(at, stretch.size()), stretch);
        QVERIFY(difference <= 0.001f);
        QVERIFY(difference > 0);
        // Out of range: nothing to match.
        QCOMPARE(bestMatch(heard.samples, stretch, framesOf(0.5), framesOf(0.6)), -1);
    }

    void findsTheFirstAndLastSound() {
        const Signal signal = Signal().silence(0.1).tone(300, 0.2).silence(0.1);
        QVERIFY(std::abs(firstSound(signal.samples) - framesOf(0.1)) <= 2);
        QVERIFY(std::abs(lastSound(signal.samples) - framesOf(0.3)) <= 2);
        const Signal quiet = Signal().silence(0.1);
        QCOMPARE(firstSound(quiet.samples), -1);
        QCOMPARE(lastSound(quiet.samples), -1);
    }
};

QTEST_GUILESS_MAIN(TestAudioAnalysis)
#include "test_audio_analysis.moc"
