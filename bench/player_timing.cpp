/*
 * Times what Mpg123Player does as heard through a SinkRecorder. Each function plays files, notes
 * Clock times around its commands, waits for the recorder to reach a time past them, maps those
 * times to frames, and looks in the recording for the first or last sound, the longest silence, or
 * runs of tone. Every trial first waits kQuietMs. A trial whose recording or analysis fails is
 * skipped, so a vector may hold fewer values than the trials asked for.
 */
#include "player_timing.h"

#include "audio_analysis.h"
#include "platform/audio/mpg123_player.h"
#include "reference_decoder.h"

#include <QTest>
#include <memory>

namespace sonavek::bench {

namespace {

using Clock = test::SinkRecorder::Clock;
using namespace std::chrono_literals;

// Returns milliseconds as a double, so 12.5 ms keeps its fraction; it is negative when to lies
// before from.
double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Quiet before each trial, so the last one's sound cannot be taken for this one's.
constexpr int kQuietMs = 300;

} // namespace

// With freshPlayer true, every trial gets a new player; with false, one player is built on the
// first trial and reused for the rest.
std::vector<double> startLatencies(test::SinkRecorder& recorder, const QString& file, int trials,
                                   bool freshPlayer) {
    std::vector<double> latencies;
    std::unique_ptr<Mpg123Player> player;
    for (int trial = 0; trial < trials; ++trial) {
        if (freshPlayer || !player)
            player = std::make_unique<Mpg123Player>();
        QTest::qWait(kQuietMs);
        const Clock::time_point started = Clock::now();
        player->load(file);
        player->start();
        // Plays for 200 ms and then stops; the window searched for the first sound runs to 400 ms
        // after started.
        QTest::qWait(200);
        player->stop();
        if (!recorder.recordUntil(started + 400ms))
            continue;
        const test::Recording recording = recorder.recording();
        // The search starts 50 ms before started, so a first sound that maps slightly early is
        // still found; its latency then comes out negative.
        const qint64 from = recording.frameAt(started - 50ms);
        const qint64 first =
            test::firstSound(recording.between(from, recording.frameAt(started + 400ms)));
        if (first >= 0)
            latencies.push_back(millisecondsBetween(started, recording.timeAt(from + first)));
    }
    return latencies;
}

std::vector<double> silencesAfterStart(test::SinkRecorder& recorder, const QString& file,
                                       int trials) {
    std::vector<double> silences;
    for (int trial = 0; trial < trials; ++trial) {
        Mpg123Player player;
        QTest::qWait(kQuietMs);
        const Clock::time_point started = Clock::now();
        player.load(file);
        player.start();
        if (!recorder.recordUntil(started + 1200ms))
            continue;
        player.stop();
        const test::Recording recording = recorder.recording();
        const qint64 from = recording.frameAt(started - 50ms);
        const auto heard = recording.between(from, recording.frameAt(started + 1200ms));
        const qint64 first = test::firstSound(heard);
        // One second in frames. At a rate of 44100, a longest silence of 441 frames prints as 10
        // ms.
        const qint64 second = recording.rate; // frames
        // Skipped when no sound was heard, or when less than a full second follows the first sound
        // inside the 1200 ms window.
        if (first < 0 || first + second > qint64(heard.size()))
            continue;
        const auto played = heard.subspan(std::size_t(first), std::size_t(second));
        silences.push_back(double(test::longestSilence(played)) * 1000 / recording.rate);
    }
    return silences;
}

std::vector<double> silenceLatencies(test::SinkRecorder& recorder, const QString& file, int trials,
                                     bool pause) {
    std::vector<double> latencies;
    Mpg123Player player;
    for (int trial = 0; trial < trials; ++trial) {
        QTest::qWait(kQuietMs);
        player.load(file);
        player.start();
        QTest::qWait(300);
        const Clock::time_point silenced = Clock::now();
        if (pause)
            player.pauseToggle();
        else
            player.stop();
        // This second stop also ends a player left paused, so the next trial loads into a stopped
        // player.
        QTest::qWait(300);
        player.stop();
        if (!recorder.recordUntil(silenced + 300ms))
            continue;
        const test::Recording recording = recorder.recording();
        // Looking from 100 ms before the command finds the last sound even if it ended before
        // silenced; that case gives a negative latency.
        const qint64 from = recording.frameAt(silenced - 100ms);
        const qint64 last =
            test::lastSound(recording.between(from, recording.frameAt(silenced + 300ms)));
        if (last >= 0)
            latencies.push_back(millisecondsBetween(silenced, recording.timeAt(from + last)));
    }
    return latencies;
}

Junction measureJunction(test::SinkRecorder& recorder, const QString& first,
                         const QString& second) {
    Junction junction;
    const std::vector<float> firstPcm = test::decodeReference(first);
    const std::vector<float> secondPcm = test::decodeReference(second);
    const qint64 rate = test::SinkRecorder::kRate;
    // At 44100 frames a second, anchor is 882 frames.
    const qint64 anchor = rate / 50; // 20 ms of tone on either side of the junction
    const qint64 firstSound = test::firstSound(firstPcm);
    const qint64 firstEnd = test::lastSound(firstPcm) + 1;
    const qint64 secondStart = test::firstSound(secondPcm);
    // Gives up unless both files have sound, the first file's sound lasts at least one anchor, and
    // the second file holds one anchor of frames from its first sound on.
    if (firstSound < 0 || firstEnd - firstSound < anchor || secondStart < 0 ||
        qint64(secondPcm.size()) - secondStart < anchor)
        return junction;
    // The silence the two files hold at the join: a first file of 10000 frames whose sound ends at
    // 9500, followed by a second whose sound starts at 300, gives 500 + 300 = 800 frames.
    const qint64 referenceGap = qint64(firstPcm.size()) - firstEnd + secondStart;

    Mpg123Player player;
    int ended = 0;
    // As the play list does: the second file is queued while the first ends, and started
    // once the first has been heard.
    QObject::connect(&player, &Player::endingSoon, &player, [&] {
        // The second file is queued only while the first is still playing.
        if (ended == 0)
            player.queueNext({second});
    });
    QObject::connect(&player, &Player::threadEnded, &player, [&] {
        // The first end loads and starts the second file; the second end only brings ended to 2.
        if (++ended == 1) {
            player.load(second);
            player.start();
        }
    });
    QTest::qWait(kQuietMs);
    const Clock::time_point started = Clock::now();
    player.load(first);
    player.start();
    // Waits up to 20 s for both ends, then lets the recorder run 800 ms further so the tail is
    // captured.
    if (!QTest::qWaitFor([&] { return ended == 2; }, 20000) ||
        !recorder.recordUntil(Clock::now() + 800ms))
        return junction;

    const test::Recording recording = recorder.recording();
    const qint64 from = recording.frameAt(started);
    const qint64 heardFirst = test::firstSound(recording.between(from, recording.frames()));
    if (heardFirst < 0)
        return junction;
    // The monitor may miss up to a fragment of a stream's start: search around.
    const qint64 slack = rate / 10;
    const auto endOfFirst = std::span(firstPcm).subspan(firstEnd - anchor, anchor);
    // This is the recording frame where the first file's last anchor should begin: the frame where
    // its first sound was heard, plus that anchor's distance from the first sound in the decoded
    // file.
    const qint64 expectedEnd = from + heardFirst + (firstEnd - anchor - firstSound);
    const qint64 endHeardAt =
        test::bestMatch(recording.samples, endOfFirst, expectedEnd - slack, expectedEnd + slack);
    const auto startOfSecond = std::span(secondPcm).subspan(secondStart, anchor);
    // The second file's sound should begin one anchor plus the reference gap after the matched
    // end.
    const qint64 expectedStart = endHeardAt + anchor + referenceGap;
    const qint64 startHeardAt = test::bestMatch(recording.samples, startOfSecond,
                                                expectedStart - slack, expectedStart + slack);
    if (endHeardAt < 0 || startHeardAt < 0)
        return junction;

    // The first file's last anchor, its trailing silence, the second file's leading silence and
    // its first anchor of sound: the sample-exact join the played audio is compared with.
    std::vector<float> joined(endOfFirst.begin(), endOfFirst.end());
    joined.insert(joined.end(), firstPcm.begin() + firstEnd, firstPcm.end());
    joined.insert(joined.end(), secondPcm.begin(), secondPcm.begin() + secondStart + anchor);
    junction.measured = true;
    // With endHeardAt 1000, anchor 882 and startHeardAt 2682, the played gap is 800 frames.
    junction.playedGapMs = double(startHeardAt - endHeardAt - anchor) * 1000 / double(rate);
    junction.referenceGapMs = double(referenceGap) * 1000 / double(rate);
    // Scaling by 32768 turns the float difference into 16-bit units.
    junction.largestDifference =
        test::largestDifference(recording.between(endHeardAt, endHeardAt + qint64(joined.size())),
                                joined) *
        32768.0;
    return junction;
}

} // namespace sonavek::bench

namespace sonavek::bench {

// Plays the files in order. endingSoon queues every file not yet started, and each threadEnded
// starts the next one. The result holds one silence fewer than there are files.
std::vector<double> silencesBetween(test::SinkRecorder& recorder, const QStringList& files) {
    Mpg123Player player;
    int next = 0;
    int ended = 0;
    const auto startNext = [&] {
        if (next < files.size()) {
            player.load(files[next++]);
            player.start();
        }
    };
    QObject::connect(&player, &Player::endingSoon, &player, [&] {
        if (next < files.size())
            player.queueNext(files.mid(next));
    });
    QObject::connect(&player, &Player::threadEnded, &player, [&] {
        ++ended;
        startNext();
    });
    QTest::qWait(kQuietMs);
    const Clock::time_point started = Clock::now();
    startNext();
    if (!QTest::qWaitFor([&] { return ended == files.size(); }, 30000) ||
        !recorder.recordUntil(Clock::now() + 800ms))
        return {};
    const test::Recording recording = recorder.recording();
    const std::span<const float> samples =
        recording.between(recording.frameAt(started), recording.frames());
    const std::vector<test::ToneRun> runs = test::toneRuns(samples, recording.rate);
    // Each file must show up as exactly one run of tone; otherwise no silences are returned.
    if (runs.size() != std::size_t(files.size()))
        return {};
    std::vector<double> silences;
    for (std::size_t i = 1; i < runs.size(); ++i)
        silences.push_back(recording.seconds(runs[i].begin - runs[i - 1].end) * 1000);
    return silences;
}

} // namespace sonavek::bench
