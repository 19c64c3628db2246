/*
 * Signal measures the audio tests take on float samples: tone frequency from rising zero
 * crossings, runs of steady tone built from 20 ms windows, silence edges and lengths, phase
 * continuity against a fixed reference, best alignment by squared error, and the largest
 * differences and steps. toneRuns builds on toneFrequency, firstSound and lastSound; the other
 * functions stand alone.
 */
#include "audio_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sonavek::test {

namespace {

// Rising crossings count only after the signal went this far below zero, so noise around a
// crossing does not count twice.
constexpr float kHysteresis = kSilenceLevel / 2;
// A window's frequency may differ from the run's mean by up to 12 % and still extend the run; e.g.
// a mean of 440 Hz accepts 387.2 to 492.8 Hz.
constexpr double kSameToneRatio = 0.12;
constexpr int kWindowsPerSecond = 50;
// At 50 windows a second, a run must span at least 3 windows (60 ms) to be kept.
constexpr qint64 kShortestRunWindows = 3;

float peak(std::span<const float> samples) {
    float highest = 0;
    for (float sample : samples)
        highest = std::max(highest, std::abs(sample));
    return highest;
}

} // namespace

bool sameFrequency(double found, double expected) {
    return std::abs(found - expected) < expected * 0.015;
}

double toneFrequency(std::span<const float> samples, int rate) {
    double first = -1;
    double last = -1;
    qint64 crossings = 0;
    bool armed = false;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < -kHysteresis)
            armed = true;
        // Disarming after each crossing means the next one counts only once the signal has dipped
        // below -kHysteresis again.
        if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
            // Where the line between the two samples meets zero.
            const double at =
                double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
            armed = false;
        }
    }
    if (crossings < 2)
        return 0;
    // Crossings minus one whole periods span last - first frames; e.g. 3 crossings at frames 10.0
    // and 210.0 at 44100 Hz give 2 * 44100 / 200 = 441 Hz.
    return double(crossings - 1) * rate / (last - first);
}

std::vector<ToneRun> toneRuns(std::span<const float> samples, int rate, float silenceLevel) {
    // E.g. 44100 Hz gives windows of 882 frames.
    const qint64 window = rate / kWindowsPerSecond;
    const qint64 count = qint64(samples.size());
    std::vector<ToneRun> runs;
    ToneRun run;
    double sum = 0; // of the run's window frequencies
    qint64 windows = 0;
    // Whether the open run began after silence or at the start, so that its begin may be trimmed
    // to the first sound.
    bool afterSilence = true;

    // Keeps the open run only if it spans at least three windows, trims each edge to the sound
    // only on a side next to silence, and measures its frequency away from the edges; the window
    // count and sum are reset either way.
    const auto close = [&](qint64 end, bool beforeSilence) {
        if (windows >= kShortestRunWindows) {
            run.end = end;
            const auto whole = samples.subspan(run.begin, run.end - run.begin);
            if (afterSilence)
                run.begin += std::max<qint64>(0, firstSound(whole, silenceLevel));
            // lastSound's index is relative to run.begin, so the + 1 makes end one past the last
            // sound.
            if (beforeSilence)
                run.end = run.begin +
                          lastSound(samples.subspan(run.begin, end - run.begin), silenceLevel) + 1;
            // The inner windows only: an edge window may hold part of a neighbour.
            const qint64 margin = std::min(window, (run.end - run.begin) / 4);
            run.frequency = toneFrequency(
                samples.subspan(run.begin + margin, run.end - run.begin - 2 * margin), rate);
            runs.push_back(run);
        }
        windows = 0;
        sum = 0;
    };

    for (qint64 at = 0; at < count; at += window) {
        // The last window may be shorter than the rest.
        const auto part = samples.subspan(at, std::min(window, count - at));
        // Windows quieter than the level count as frequency 0 without measuring.
        const double frequency = peak(part) < silenceLevel ? 0 : toneFrequency(part, rate);
        if (frequency <= 0) {
            close(at, true);
            afterSilence = true;
            continue;
        }
        // A change beyond the ratio closes the run here, and this window starts the next; that
        // run's begin is not trimmed, since it follows a tone.
        if (windows > 0 && std::abs(frequency - sum / windows) > kSameToneRatio * sum / windows) {
            close(at, false);
            afterSilence = false;
        }
        if (windows == 0)
            run.begin = at;
        sum += frequency;
        ++windows;
    }
    // The run still open at the end is closed as if silence followed.
    close(count, true);
    return runs;
}

qint64 firstSound(std::span<const float> samples, float silenceLevel) {
    const auto found = std::find_if(samples.begin(), samples.end(),
                                    [&](float s) { return std::abs(s) >= silenceLevel; });
    // The index is relative to the span passed in.
    return found == samples.end() ? -1 : qint64(found - samples.begin());
}

qint64 lastSound(std::span<const float> samples, float silenceLevel) {
    for (qint64 i = qint64(samples.size()) - 1; i >= 0; --i) {
        if (std::abs(samples[i]) >= silenceLevel)
            return i;
    }
    return -1;
}

qint64 longestSilence(std::span<const float> samples, float silenceLevel) {
    qint64 longest = 0;
    qint64 current = 0;
    for (float sample : samples) {
        // Any sample at or above the level resets the count; a silence running to the end still
        // counts.
        current = std::abs(sample) < silenceLevel ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

double largestPhaseJump(std::span<const float> samples, int rate, double frequency) {
    // 10 ms windows, e.g. 441 frames at 44100 Hz.
    const qint64 window = rate / 100;
    const double radiansPerFrame = 2 * std::numbers::pi * frequency / rate;
    double largest = 0;
    double previous = 0;
    for (qint64 at = 0; at + window <= qint64(samples.size()); at += window) {
        // The tone's phase against a reference running from frame 0 at the same frequency.
        std::complex<double> sum;
        for (qint64 i = at; i < at + window; ++i)
            sum += double(samples[i]) * std::polar(1.0, -radiansPerFrame * double(i));
        const double phase = std::arg(sum);
        if (at > 0) {
            // remainder maps the change into [-pi, pi], so a wrap past 2 pi does not read as a
            // jump; dividing by radians per frame gives frames, e.g. a jump of pi at 441 Hz and
            // 44100 Hz is 50 frames.
            const double jump = std::remainder(phase - previous, 2 * std::numbers::pi);
            largest = std::max(largest, std::abs(jump) / radiansPerFrame);
        }
        previous = phase;
    }
    return largest;
}

qint64 bestMatch(std::span<const float> haystack, std::span<const float> needle, qint64 from,
                 qint64 to) {
    qint64 best = -1;
    double leastError = 0;
    // Later offsets would read past haystack's end; if needle is longer than haystack, last is
    // negative, the loop never runs and -1 comes back.
    const qint64 last = std::min(to, qint64(haystack.size()) - qint64(needle.size()));
    for (qint64 offset = std::max<qint64>(from, 0); offset <= last; ++offset) {
        double error = 0;
        for (std::size_t i = 0; i < needle.size(); ++i) {
            const double difference = haystack[offset + i] - needle[i];
            error += difference * difference;
        }
        // Strict less-than keeps the earliest offset on ties.
        if (best < 0 || error < leastError) {
            best = offset;
            leastError = error;
        }
    }
    return best;
}

float largestDifference(std::span<const float> a, std::span<const float> b) {
    float largest = 0;
    // Only the length of the shorter span is compared.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

float largestStep(std::span<const float> samples) {
    float largest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

} // namespace sonavek::test
