#include "volume/volume_math.h"

#include <cmath>
#include <cstdint>

namespace sonavek {

namespace {

std::optional<qint32> scale(qint32 value, qint32 multiplier, qint32 divisor) {
    if (divisor == 0)
        return std::nullopt;
    // A 32-bit product, wrapping as the original arithmetic would overflow (the levels in use
    // never come near it: 100 x 65536 fits easily).
    const auto product = static_cast<qint32>(static_cast<std::uint32_t>(value) *
                                             static_cast<std::uint32_t>(multiplier));
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<qint32>(std::nearbyint(static_cast<double>(product) / divisor));
}

} // namespace

std::optional<qint32> levelFromPosition(qint32 position, qint32 levelMaximum,
                                        qint32 sliderMaximum) {
    return scale(position, levelMaximum, sliderMaximum);
}

std::optional<qint32> positionFromLevel(qint32 level, qint32 sliderMaximum, qint32 levelMaximum) {
    return scale(level, sliderMaximum, levelMaximum);
}

} // namespace sonavek
