#pragma once

#include "audio_analysis.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <span>
#include <vector>

namespace sonavek::test {

// Mono samples at full scale 1.0, each with its time on the steady clock.
struct Recording {
    using Clock = std::chrono::steady_clock;

    int rate = 0;
    std::vector<float> samples;
    // When samples[0] was heard. Later than the truth by the recorder's smallest delivery
    // delay (a few milliseconds), so delays measured against it err on the long side.
    Clock::time_point start;

    qint64 frames() const { return static_cast<qint64>(samples.size()); }
    // Not clamped: before the start or after the end gives an index outside the samples.
    qint64 frameAt(Clock::time_point time) const;
    Clock::time_point timeAt(qint64 frame) const;
    double seconds(qint64 frames) const { return double(frames) / rate; }
    // The samples in [begin, end), clamped to what was recorded.
    std::span<const float> between(qint64 begin, qint64 end) const;
};

// The tones heard, for a failure's message: frequency, length and start of each.
QString describeTones(const std::vector<ToneRun>& runs, const Recording& recording);

} // namespace sonavek::test
