// What the player really plays, recorded from the monitor of the test desktop's null sink:
// each file's tone for its length, in order; stop and pause take effect at once; two halves
// of one tone join without a gap.
#include "audio_fixtures.h"
#include "player_session.h"
#include "reference_decoder.h"

#include <QDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <numbers>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

using Clock = PlayerSession::Clock;

// The longest a stop or pause may take to be heard here. The output buffer holds half a
// second, so a stop that waited for it (instead of dropping it) would show.
constexpr auto kPrompt = 150ms;
// How far a recording's times may be off: about one of parec's 10 ms fragments.
constexpr auto kClockSlack = 30ms;
// A generous bound on how long after its last sample a file's end may be reported: the
// report crosses the event loop, and a busy machine delays it.
constexpr auto kLateEnd = 300ms;
constexpr double kLengthTolerance = 0.045; // seconds: a 20 ms analysis window at each end
// Most silence before a file, in seconds. Between two tones that join without a gap the
// analysis may lose one of its 20 ms windows, and the recorder's times are good to one of its
// 10 ms fragments.
constexpr double kGapless = 0.030;
// Where the rate or the channels change: the file is converted into the running stream.
constexpr double kFormatChange = 0.150;
// All the unplayable entries between two files together.
constexpr double kBadEntries = 0.300;
// A recorder that asks for this much at a time lets the sink run with a buffer as deep.
constexpr auto kDeepSinkFragment = 2000ms;

struct Expected {
    double frequency;
    double seconds;
    double gapBefore = kGapless; // the most silence after the tone before
};

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestMpg123PlayerSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void init() {
        session_ = std::make_unique<PlayerSession>();
        QString error;
        QVERIFY2(session_->startRecording(&error), qPrintable(error));
    }
    void cleanup() { session_.reset(); }

    // A list as the play list plays it: each file queued when the one before is ending soon,
    // started when that has ended. An entry that cannot be played ends at once and costs
    // next to no time; the files around it are heard whole.
    void playsEachFileInOrder_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<Expected>>("expected");
        QTest::addColumn<bool>("deepSink");
        // Each list twice: with the sink's buffer kept short by the recorder, and with the deep
        // buffer a sink runs with when nothing asks for less (2 s here, as many sound cards).
        struct Row {
            const char* name;
            QStringList files;
            QList<Expected> expected;
            Row& operator<<(const QStringList& f) {
                files = f;
                return *this;
            }
            Row& operator<<(const QList<Expected>& e) {
                expected = e;
                QTest::addRow("%s", name) << files << expected << false;
                QTest::addRow("%s, deep sink buffer", name) << files << expected << true;
                return *this;
            }
        };
        const auto row = [](const char* name) { return Row{name, {}, {}}; };

        row("one format") << QStringList{"cbr-440.mp3", "vbr-660.mp3", "big-tag-770.mp3"}
                          << QList<Expected>{{440, 1.0}, {660, 0.8}, {770, 0.5}};
        row("changing rate, channels and layer")
            << QStringList{"cbr-440.mp3", "mono-22k-880.mp3", "rate-48k-550.mp3", "layer2-990.mp2",
                           "vbr-660.mp3"}
            << QList<Expected>{{440, 1.0},
                               {880, 0.6, kFormatChange},
                               {550, 0.7, kFormatChange},
                               {990, 0.9, kFormatChange},
                               {660, 0.8}};
        row("MP2 and MP3 of one format, then 22.05 kHz mono")
            << QStringList{"layer2-990.mp2", "cbr-440.mp3", "mono-22k-880.mp3"}
            << QList<Expected>{{990, 0.9}, {440, 1.0}, {880, 0.6, kFormatChange}};
        row("22.05 kHz mono first, then 44.1 kHz stereo and 48 kHz")
            << QStringList{"mono-22k-880.mp3", "cbr-440.mp3", "rate-48k-550.mp3"}
            << QList<Expected>{{880, 0.6}, {440, 1.0, kFormatChange}, {550, 0.7, kFormatChange}};
        row("a missing file and a folder between two of one format")
            << QStringList{"cbr-440.mp3", "missing.mp3", "folder.mp3", "layer2-990.mp2",
                           "vbr-660.mp3"}
            << QList<Expected>{{440, 1.0}, {990, 0.9, kBadEntries}, {660, 0.8}};
        row("a missing file and an empty one before the last file")
            << QStringList{"vbr-660.mp3", "layer2-990.mp2", "missing.mp3", "empty.mp3",
                           "cbr-440.mp3"}
            << QList<Expected>{{660, 0.8}, {990, 0.9}, {440, 1.0, kBadEntries}};
        row("a missing file before a change of format")
            << QStringList{"cbr-440.mp3", "missing.mp3", "mono-22k-880.mp3"}
            << QList<Expected>{{440, 1.0}, {880, 0.6, kBadEntries}};
    }
    void playsEachFileInOrder() {
        QFETCH(QStringList, files);
        QFETCH(QList<Expected>, expected);
        QFETCH(bool, deepSink);
        if (deepSink) {
            // PulseAudio's null sink keeps a buffer as deep as its monitor's reader asks for;
            // PipeWire runs its graph by its own quantum, and the long fragments only make
            // the recording late.
            if (qgetenv("SONAVEK_SOUND_SERVER") == "pipewire")
                QSKIP("the deep sink buffer is made on PulseAudio's null sink");
            session_ = std::make_unique<PlayerSession>(kDeepSinkFragment);
            QString error;
            QVERIFY2(session_->startRecording(&error), qPrintable(error));
        }
        for (QString& file : files)
            file = fixtures_.path(file);
        QDir().mkpath(fixtures_.path("folder.mp3"));
        QVERIFY(session_->playInOrder(files));
        QCOMPARE(session_->ended.count(), files.size());

        const Recording recording = session_->recording();
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        const QString heard = describeTones(runs, recording);
        qInfo().noquote() << "Heard:" << heard;
        QStringList wrong;
        if (runs.size() != std::size_t(expected.size()))
            wrong << QStringLiteral("%1 tones").arg(runs.size());
        for (int i = 0; i < expected.size() && i < int(runs.size()); ++i) {
            const double seconds = recording.seconds(runs[i].frames());
            if (!sameFrequency(runs[i].frequency, expected[i].frequency) ||
                std::abs(seconds - expected[i].seconds) >= kLengthTolerance)
                wrong << QStringLiteral("tone %1 not %2 Hz for %3 s")
                             .arg(i + 1)
                             .arg(expected[i].frequency)
                             .arg(expected[i].seconds);
            const double gap = i > 0 ? recording.seconds(runs[i].begin - runs[i - 1].end) : 0;
            if (gap >= expected[i].gapBefore)
                wrong << QStringLiteral("%1 ms of silence before tone %2")
                             .arg(gap * 1000, 0, 'f', 0)
                             .arg(i + 1);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ") + ": " + heard));
    }

    // threadEnded() comes once the file's last sample has been heard: the play list moves on
    // with the sound, not while the output still plays the end.
    void endsOnlyOnceTheLastSampleIsHeard_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("44.1 kHz stereo") << "cbr-440.mp3";
        QTest::newRow("22.05 kHz mono") << "mono-22k-880.mp3";
        QTest::newRow("48 kHz") << "rate-48k-550.mp3";
    }
    void endsOnlyOnceTheLastSampleIsHeard() {
        QFETCH(QString, file);
        Mpg123Player& player = session_->player;
        Clock::time_point endedAt;
        connect(&player, &Player::threadEnded, this, [&] { endedAt = Clock::now(); });
        player.load(fixtures_.path(file));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(session_->ended.count(), 1, EndPatience);
        QVERIFY(session_->playedOut());

        const Recording recording = session_->recording();
        const qint64 lastHeard = lastSound(recording.samples);
        QVERIFY(lastHeard >= 0);
        const Clock::time_point heardEnd = recording.timeAt(lastHeard + 1);
        const auto early = std::chrono::duration<double, std::milli>(heardEnd - endedAt).count();
        const QString when =
            QStringLiteral("ended %1 ms before the last sample was heard").arg(early, 0, 'f', 1);
        QVERIFY2(endedAt >= heardEnd - kClockSlack, qPrintable(when));
        QVERIFY2(endedAt < heardEnd + kLateEnd, qPrintable(when));
    }

    // Damage stops nothing early: what can be decoded plays, then the file ends as usual.
    void playsWhatCanBeDecoded_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");

        // 4 kB of garbage in the middle of 1.5 s at 128 kbps cost about a quarter second.
        QTest::newRow("garbage in the middle") << "corrupt-1100.mp3" << 1100.0 << 1.1 << 1.5;
        // 55 % of the bytes of 2 s.
        QTest::newRow("truncated") << "truncated-1320.mp3" << 1320.0 << 1.0 << 1.2;
    }
    void playsWhatCanBeDecoded() {
        QFETCH(QString, file);
        QFETCH(double, frequency);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        QVERIFY(session_->playInOrder({fixtures_.path(file)}));
        QCOMPARE(session_->ended.count(), 1);

        const Recording recording = session_->recording();
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        double seconds = 0;
        for (const ToneRun& run : runs) {
            QVERIFY2(sameFrequency(run.frequency, frequency),
                     qPrintable(describeTones(runs, recording)));
            seconds += recording.seconds(run.frames());
        }
        QVERIFY2(seconds > minSeconds && seconds < maxSeconds,
                 qPrintable(describeTones(runs, recording)));
    }

    // Two halves of one continuous tone, each encoded on its own: the encoder's delay and
    // padding are trimmed and the second half follows in the same stream, so around the
    // junction the sink plays sample for sample what decoding both halves and joining them
    // gives: no gap, no click, not a sample lost or added.
    void joinsTwoHalvesOfOneToneSeamlessly() {
        const QString firstHalf = fixtures_.path("halves-1.mp3");
        const QString secondHalf = fixtures_.path("halves-2.mp3");
        QVERIFY(session_->playInOrder({firstHalf, secondHalf}));
        const Recording recording = session_->recording();
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        QVERIFY2(runs.size() == 1, qPrintable(describeTones(runs, recording)));
        const ToneRun& tone = runs.front();
        QVERIFY(sameFrequency(tone.frequency, 500));
        // When a stream starts, the null sink takes back what it had rendered ahead (one of
        // the recorder's 10 ms fragments), and its monitor loses that much of the start.
        QVERIFY2(std::abs(recording.seconds(tone.frames()) - 2.0) < 0.015,
                 qPrintable(describeTones(runs, recording)));
        const auto inside = recording.between(tone.begin, tone.end);
        QVERIFY2(longestSilence(inside) <= 3, qPrintable(QString::number(longestSilence(inside))));

        std::vector<float> joined = decodeReference(firstHalf);
        const qint64 junction = qint64(joined.size());
        const std::vector<float> second = decodeReference(secondHalf);
        joined.insert(joined.end(), second.begin(), second.end());
        QCOMPARE(joined.size(), std::size_t(2 * recording.rate)); // the halves' own lengths

        const qint64 margin = recording.rate / 10;
        const auto around = std::span(joined).subspan(junction - margin, 2 * margin);
        const qint64 expectedAt = tone.begin + junction - margin;
        const qint64 heardAt =
            bestMatch(recording.samples, around, expectedAt - margin, expectedAt + margin);
        QVERIFY(heardAt >= 0);
        // Two units of the last place: the sound server and the reference mix the channels
        // into one each with its own rounding.
        const float difference =
            largestDifference(recording.between(heardAt, heardAt + qint64(around.size())), around);
        QVERIFY2(difference <= 2.0f / 32768, qPrintable(QString::number(difference * 32768)));
    }

    void stopSilencesAtOnce() {
        Mpg123Player& player = session_->player;
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QVERIFY(session_->heardFor(300ms));
        const Clock::time_point stoppedAt = Clock::now();
        player.stop();
        QVERIFY(session_->recorder.recordUntil(stoppedAt + 1s));

        const Recording recording = session_->recording();
        const qint64 stopFrame = recording.frameAt(stoppedAt);
        const auto before = recording.between(0, stopFrame);
        QVERIFY(
            sameFrequency(toneFrequency(before.last(recording.rate / 10), recording.rate), 440));
        const qint64 lastHeard = lastSound(recording.samples);
        QVERIFY2(recording.timeAt(lastHeard) < stoppedAt + kPrompt,
                 qPrintable(QStringLiteral("heard until %1 s after the stop")
                                .arg(recording.seconds(lastHeard - stopFrame))));
    }

    // Replacing the file that plays drops what the output still held of it.
    void startingAnotherFileCutsTheFirst() {
        Mpg123Player& player = session_->player;
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QVERIFY(session_->heardFor(300ms));
        const Clock::time_point replacedAt = Clock::now();
        player.load(fixtures_.path("vbr-660.mp3"));
        player.start();
        QVERIFY(session_->playedOut());
        QTRY_COMPARE(session_->ended.count(), 1);
        QVERIFY(session_->playedOut());

        const Recording recording = session_->recording();
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        const QString heard = describeTones(runs, recording);
        QVERIFY2(runs.size() == 2, qPrintable(heard));
        QVERIFY2(sameFrequency(runs[0].frequency, 440), qPrintable(heard));
        QVERIFY2(recording.timeAt(runs[0].end) < replacedAt + kPrompt, qPrintable(heard));
        QVERIFY2(sameFrequency(runs[1].frequency, 660), qPrintable(heard));
        QVERIFY2(std::abs(recording.seconds(runs[1].frames()) - 0.8) < kLengthTolerance,
                 qPrintable(heard));
    }

    // Pause holds the sound at once; resume carries on from there, losing and repeating
    // nothing.
    void pauseHoldsAndResumeContinues() {
        Mpg123Player& player = session_->player;
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QVERIFY(session_->heardFor(200ms));
        const Clock::time_point pausedAt = Clock::now();
        player.pauseToggle();
        QTest::qWait(700);
        const Clock::time_point resumedAt = Clock::now();
        player.pauseToggle();
        QTRY_COMPARE_WITH_TIMEOUT(session_->ended.count(), 1, EndPatience);
        QVERIFY(session_->playedOut());

        const Recording recording = session_->recording();
        const auto held = recording.between(recording.frameAt(pausedAt + kPrompt),
                                            recording.frameAt(resumedAt - kClockSlack));
        QVERIFY(!held.empty());
        QCOMPARE(firstSound(held), -1);

        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        const QString heard = describeTones(runs, recording);
        QVERIFY2(runs.size() == 2, qPrintable(heard));
        QVERIFY2(recording.timeAt(runs[0].end) < pausedAt + kPrompt, qPrintable(heard));
        QVERIFY2(recording.timeAt(runs[1].begin) < resumedAt + kPrompt, qPrintable(heard));
        const double total = recording.seconds(runs[0].frames() + runs[1].frames());
        QVERIFY2(std::abs(total - 1.0) < kLengthTolerance, qPrintable(heard));
    }

    void destroyingThePlayerSilencesIt() {
        auto player = std::make_unique<Mpg123Player>();
        player->load(fixtures_.path("cbr-440.mp3"));
        player->start();
        QVERIFY(session_->heardFor(300ms));
        const Clock::time_point destroyedAt = Clock::now();
        player.reset();
        QVERIFY(session_->recorder.recordUntil(destroyedAt + 1s));

        const Recording recording = session_->recording();
        QVERIFY(firstSound(recording.samples) >= 0);
        QVERIFY(recording.timeAt(lastSound(recording.samples)) < destroyedAt + kPrompt);
    }

private:
    AudioFixtures fixtures_;
    std::unique_ptr<PlayerSession> session_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerSound)
#include "test_mpg123_player_sound.moc"
