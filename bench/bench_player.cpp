// The audio player's figures: processor time per minute of audio (the player's own and the
// sound server's) against `mpg123 -o pulse` on the same file in the same run, peak memory
// while playing, start and stop reaction times, and the gap between consecutive files.
//
// Run inside the test desktop (make bench). With --busy-starts it measures only the starts on a
// busy machine; with --format-change only the silence where the rate and channels change. With
// --play FILE it only plays FILE to its end through Mpg123Player and prints its peak memory: the
// process the first figures measure.
#include "audio_fixtures.h"
#include "platform/audio/mpg123_player.h"
#include "player_cpu.h"
#include "player_timing.h"
#include "sink_recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>

using namespace sonavek;

namespace {

constexpr double kCpuRatioTarget = 0.6;
constexpr double kPeakRssTargetMb = 40;
constexpr double kStartTargetMs = 20;
constexpr double kSilenceTargetMs = 50;
constexpr double kFormatChangeTargetMs = 150;
// A recorder asking for this much at a time lets the sink keep a buffer as deep, as a sound
// card's often is.
constexpr std::chrono::milliseconds kDeepSinkFragment{2000};
// A start on a busy machine: no silence after the first sound longer than a tone's own
// crossings of zero.
constexpr double kDropoutMs = 5;
constexpr int kBusyStarts = 20;
// Processor time is read from this long after a player starts to its end.
constexpr std::chrono::seconds kSettle{2};

int playToEnd(QCoreApplication& app, const QString& path) {
    Mpg123Player player;
    int status = 0;
    QObject::connect(&player, &Player::outputUnavailable, &app, [&] { status = 2; });
    QObject::connect(&player, &Player::threadEnded, &app, [&] {
        // threadEnded comes once the end has been heard; quit a little later all the same.
        QTimer::singleShot(800, &app, &QCoreApplication::quit);
    });
    player.load(path);
    player.start();
    app.exec();
    QFile status_(QStringLiteral("/proc/self/status"));
    if (status_.open(QIODevice::ReadOnly)) {
        const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
        const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status_.readAll()));
        if (match.hasMatch())
            std::printf("peak-rss-kb %s\n", qPrintable(match.captured(1)));
    }
    return status;
}

const char* verdict(bool met) {
    return met ? "ok" : "MISSED";
}

void printSpread(const char* what, std::vector<double> values, double target) {
    if (values.empty()) {
        std::printf("%s: not measured\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    std::printf("%s (ms): median %.1f, max %.1f over %zu (target <= %.0f: %s)\n", what, median,
                values.back(), values.size(), target, verdict(values.back() <= target));
}

bool benchCpuAndMemory(const QString& longFile) {
    const bench::ProcessRun ours = bench::runMeasured(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--play"), longFile}, kSettle);
    const bench::ProcessRun reference = bench::runMeasured(
        QStringLiteral("mpg123"),
        {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("pulse"), longFile}, kSettle);
    if (!ours.ok || !reference.ok) {
        std::printf("cpu: a player failed (Mpg123Player %s, mpg123 %s)\n",
                    ours.ok ? "ok" : "failed", reference.ok ? "ok" : "failed");
        return false;
    }
    const auto perMinute = [](const bench::ProcessRun& run, double seconds) {
        return seconds * 60 / run.measuredSeconds;
    };
    const double oursOwn = perMinute(ours, ours.ownCpuSeconds);
    const double oursServer = perMinute(ours, ours.serverCpuSeconds);
    const double referenceOwn = perMinute(reference, reference.ownCpuSeconds);
    const double referenceServer = perMinute(reference, reference.serverCpuSeconds);
    const double ratio = (oursOwn + oursServer) / (referenceOwn + referenceServer);
    std::printf("cpu per minute of 128 kbps MP3 while playing (s): Mpg123Player %.3f own + "
                "%.3f server = %.3f; mpg123 -o pulse %.3f own + %.3f server = %.3f\n",
                oursOwn, oursServer, oursOwn + oursServer, referenceOwn, referenceServer,
                referenceOwn + referenceServer);
    std::printf("cpu ratio Mpg123Player / mpg123: %.2f (target <= %.1f: %s)\n", ratio,
                kCpuRatioTarget, verdict(ratio <= kCpuRatioTarget));

    const QRegularExpression peak(QStringLiteral("peak-rss-kb (\\d+)"));
    const QRegularExpressionMatch match = peak.match(ours.output);
    if (!match.hasMatch()) {
        std::printf("peak RSS: not reported\n");
        return false;
    }
    const double megabytes = match.captured(1).toDouble() / 1024;
    std::printf("peak RSS of a process playing: %.1f MB (target <= %.0f: %s)\n", megabytes,
                kPeakRssTargetMb, verdict(megabytes <= kPeakRssTargetMb));
    return true;
}

// Starts in a row while `stress-ng --cpu 2` keeps both cores busy: a decoder thread that gets
// the processor late must still find enough written ahead.
bool benchStartsOnABusyMachine(test::SinkRecorder& recorder, const QString& file) {
    QProcess load;
    load.setProgram(QStringLiteral("stress-ng"));
    load.setArguments({QStringLiteral("--cpu"), QStringLiteral("2"), QStringLiteral("--quiet")});
    load.start();
    if (!load.waitForStarted()) {
        std::printf("starts on a busy machine: stress-ng did not start\n");
        return false;
    }
    const std::vector<double> silences = bench::silencesAfterStart(recorder, file, kBusyStarts);
    load.terminate();
    load.waitForFinished();
    const auto dropouts =
        std::count_if(silences.begin(), silences.end(), [](double ms) { return ms > kDropoutMs; });
    const double longest =
        silences.empty() ? 0 : *std::max_element(silences.begin(), silences.end());
    std::printf("starts under stress-ng --cpu 2: %zu recorded of %d, %td with a dropout, longest "
                "silence after the first sound %.1f ms (target: no dropout: %s)\n",
                silences.size(), kBusyStarts, dropouts, longest,
                verdict(dropouts == 0 && int(silences.size()) == kBusyStarts));
    return true;
}

bool benchJunction(test::SinkRecorder& recorder, const char* what, const QString& first,
                   const QString& second) {
    const bench::Junction junction = bench::measureJunction(recorder, first, second);
    if (!junction.measured) {
        std::printf("junction gap, %s: not measured\n", what);
        return false;
    }
    std::printf("junction gap, %s (ms): played %.2f, sample-exact join %.2f; played differs "
                "from the join by at most %.0f in 16-bit units\n",
                what, junction.playedGapMs, junction.referenceGapMs, junction.largestDifference);
    return true;
}

// The silence between each two of three files played as the play list plays them, against the
// target for a change of format.
bool benchSilences(test::SinkRecorder& recorder, const char* sink,
                   const test::AudioFixtures& fixtures, const std::array<const char*, 3>& files,
                   const std::array<const char*, 2>& joins) {
    const std::vector<double> silences = bench::silencesBetween(
        recorder, {fixtures.path(files[0]), fixtures.path(files[1]), fixtures.path(files[2])});
    if (silences.size() != 2) {
        std::printf("silence between %s, %s and %s, %s: not measured\n", files[0], files[1],
                    files[2], sink);
        return false;
    }
    std::printf("silence between files, %s (ms): %s %.1f, %s %.1f (target <= %.0f: %s)\n", sink,
                joins[0], silences[0], joins[1], silences[1], kFormatChangeTargetMs,
                verdict(std::max(silences[0], silences[1]) <= kFormatChangeTargetMs));
    return true;
}

// MP2 -> MP3 of the same rate and channels -> MP3 at 22.05 kHz mono, and the other way round:
// 22.05 kHz mono -> 44.1 kHz stereo -> 48 kHz.
bool benchFormatChange(test::SinkRecorder& recorder, const char* sink,
                       const test::AudioFixtures& fixtures) {
    const bool downwards = benchSilences(recorder, sink, fixtures,
                                         {"layer2-990.mp2", "cbr-440.mp3", "mono-22k-880.mp3"},
                                         {"same format", "44.1 kHz stereo to 22.05 kHz mono"});
    const bool upwards = benchSilences(recorder, sink, fixtures,
                                       {"mono-22k-880.mp3", "cbr-440.mp3", "rate-48k-550.mp3"},
                                       {"22.05 kHz mono to 44.1 kHz stereo", "to 48 kHz"});
    return downwards && upwards;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--play"))
        return playToEnd(app, arguments[2]);

    // --busy-starts: only the starts on a busy machine; --format-change: only the silence at
    // a change of format.
    const bool onlyBusyStarts = arguments.contains(QLatin1String("--busy-starts"));
    const bool onlyFormatChange = arguments.contains(QLatin1String("--format-change"));
    test::AudioFixtures fixtures;
    QString error;
    if (!fixtures.make(&error, !onlyBusyStarts)) {
        std::printf("fixtures: %s\n", qPrintable(error));
        return 1;
    }
    if (onlyBusyStarts) {
        test::SinkRecorder recorder;
        if (!recorder.start(&error)) {
            std::printf("recorder: %s\n", qPrintable(error));
            return 1;
        }
        return benchStartsOnABusyMachine(recorder, fixtures.path("steady-600.mp3")) ? 0 : 1;
    }
    if (onlyFormatChange) {
        bool measured = true;
        for (const auto fragment : {std::chrono::milliseconds(10), kDeepSinkFragment}) {
            test::SinkRecorder recorder(QStringLiteral("speakers"),
                                        test::SinkRecorder::Volume::SetFull, fragment);
            if (!recorder.start(&error)) {
                std::printf("recorder: %s\n", qPrintable(error));
                return 1;
            }
            measured = benchFormatChange(recorder,
                                         fragment == kDeepSinkFragment ? "sink buffer 2 s"
                                                                       : "sink buffer short",
                                         fixtures) &&
                       measured;
        }
        return measured ? 0 : 1;
    }
    // Nothing records while processor time is measured: a recorder's short fragments
    // would make the sound server wake far more often than when the program plays alone.
    bool ok = benchCpuAndMemory(fixtures.path("long-128k.mp3"));

    test::SinkRecorder recorder;
    if (!recorder.start(&error)) {
        std::printf("recorder: %s\n", qPrintable(error));
        return 1;
    }
    const QString tone = fixtures.path("cbr-440.mp3");
    printSpread("start to first audible sample, new player each time",
                bench::startLatencies(recorder, tone, 10, true), kStartTargetMs);
    printSpread("start to first audible sample, same player",
                bench::startLatencies(recorder, tone, 10, false), kStartTargetMs);
    printSpread("stop to silence", bench::silenceLatencies(recorder, tone, 10, false),
                kSilenceTargetMs);
    printSpread("pause to silence", bench::silenceLatencies(recorder, tone, 10, true),
                kSilenceTargetMs);
    ok = benchStartsOnABusyMachine(recorder, fixtures.path("steady-600.mp3")) && ok;
    ok = benchJunction(recorder, "MP3 halves with LAME tags (target 0)",
                       fixtures.path("halves-1.mp3"), fixtures.path("halves-2.mp3")) &&
         ok;
    ok = benchJunction(recorder, "MP2 halves, no gapless information",
                       fixtures.path("halves-1.mp2"), fixtures.path("halves-2.mp2")) &&
         ok;
    ok = benchFormatChange(recorder, "sink buffer short", fixtures) && ok;
    recorder.stop();
    test::SinkRecorder deep(QStringLiteral("speakers"), test::SinkRecorder::Volume::SetFull,
                            kDeepSinkFragment);
    if (!deep.start(&error)) {
        std::printf("recorder: %s\n", qPrintable(error));
        return 1;
    }
    ok = benchFormatChange(deep, "sink buffer 2 s", fixtures) && ok;
    return ok ? 0 : 1;
}
