/*
 * Maps between sample indexes and steady-clock times for a recording at a fixed rate, cuts out
 * stretches of its samples, and formats the tone runs found in it as text for a failure message.
 */
#include "recording.h"

#include <QStringList>
#include <algorithm>

namespace sonavek::test {

qint64 Recording::frameAt(Clock::time_point time) const {
    const std::chrono::duration<double> offset = time - start;
    // The cast truncates toward zero, so 0.5 s at 44100 gives frame 22050, and a time a fraction
    // of a frame before the start still gives 0.
    return static_cast<qint64>(offset.count() * rate);
}

Recording::Clock::time_point Recording::timeAt(qint64 frame) const {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(frame) / rate));
}

std::span<const float> Recording::between(qint64 begin, qint64 end) const {
    // begin is clamped into [0, frames()] and end into [begin, frames()], so an end before begin
    // gives an empty span: on 8 frames, [-5, 10) gives [0, 8) and [6, 2) gives [6, 6).
    begin = std::clamp<qint64>(begin, 0, frames());
    end = std::clamp<qint64>(end, begin, frames());
    return std::span<const float>(samples).subspan(begin, end - begin);
}

// Runs are joined by "; ", each as frequency to one decimal and length and start in seconds to
// three decimals; no runs gives an empty string.
QString describeTones(const std::vector<ToneRun>& runs, const Recording& recording) {
    QStringList parts;
    for (const ToneRun& run : runs)
        parts << QStringLiteral("%1 Hz %2 s at %3 s")
                     .arg(run.frequency, 0, 'f', 1)
                     .arg(recording.seconds(run.frames()), 0, 'f', 3)
                     .arg(recording.seconds(run.begin), 0, 'f', 3);
    return parts.join(QStringLiteral("; "));
}

} // namespace sonavek::test
