#include "recording.h"

#include <algorithm>

namespace sonavek::test {

qint64 Recording::frameAt(Clock::time_point time) const {
    const std::chrono::duration<double> offset = time - start;
    return static_cast<qint64>(offset.count() * rate);
}

Recording::Clock::time_point Recording::timeAt(qint64 frame) const {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(double(frame) / rate));
}

std::span<const float> Recording::between(qint64 begin, qint64 end) const {
    begin = std::clamp<qint64>(begin, 0, frames());
    end = std::clamp<qint64>(end, begin, frames());
    return std::span<const float>(samples).subspan(begin, end - begin);
}

} // namespace sonavek::test
