#pragma once

#include <QtGlobal>
#include <span>
#include <vector>

namespace sonavek::test {

// Below this level (full scale 1.0) a recording counts as silent: far above what MP3 coding
// of silence leaves, far below the fixtures' tones (0.5).
constexpr float kSilenceLevel = 0.02f;

// A stretch of one steady tone, in frames of the samples it was found in.
struct ToneRun {
    qint64 begin = 0;
    qint64 end = 0; // one past the last
    double frequency = 0;

    qint64 frames() const { return end - begin; }
};

// Whether a tone found in a recording is the one expected: within 1.5 %, far closer than any
// two fixtures' tones.
bool sameFrequency(double found, double expected);

// The frequency of a steady tone, from the time between its first and last rising zero
// crossing; 0 without two crossings.
double toneFrequency(std::span<const float> samples, int rate);

// The steady tones in order: 20 ms windows with about the same frequency make a run; silent
// windows and changes of frequency end one. Edges next to silence are exact to the sample;
// between two tones they are within a window. Runs shorter than three windows are dropped.
std::vector<ToneRun> toneRuns(std::span<const float> samples, int rate,
                              float silenceLevel = kSilenceLevel);

// The index of the first (last) sample at or above the level; -1 when there is none.
qint64 firstSound(std::span<const float> samples, float silenceLevel = kSilenceLevel);
qint64 lastSound(std::span<const float> samples, float silenceLevel = kSilenceLevel);

// The longest stretch of samples below the level.
qint64 longestSilence(std::span<const float> samples, float silenceLevel = kSilenceLevel);

// For a steady tone of this frequency: the largest jump of its phase between neighbouring
// 10 ms windows, in frames. Near 0 while the tone runs on unbroken; audio lost or added
// shows as its length modulo the tone's period (split across two windows at worst).
double largestPhaseJump(std::span<const float> samples, int rate, double frequency);

// Where needle lines up best with haystack: the offset in [from, to] with the least squared
// difference (offsets that would run past either end are skipped; -1 when none fits).
qint64 bestMatch(std::span<const float> haystack, std::span<const float> needle, qint64 from,
                 qint64 to);

// The largest difference between two equally long stretches, sample by sample.
float largestDifference(std::span<const float> a, std::span<const float> b);

// The largest change between neighbouring samples: a click or a cut shows as a step far
// larger than a smooth tone makes (amplitude x 2 pi x frequency / rate).
float largestStep(std::span<const float> samples);

} // namespace sonavek::test
