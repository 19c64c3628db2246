#include "platform/mixer/endpoint_volume_scale.h"

#include "volume/volume_math.h"

#include <algorithm>
#include <cmath>

namespace sonavek {

namespace {

constexpr qint32 fullLevel = 65535;
constexpr qint32 fullPercent = 100;

// The percent a level shows, rounded as the slider rounds it.
qint32 percentOf(qint32 level) {
    return *positionFromLevel(level, fullPercent, fullLevel);
}

} // namespace

float scalarFromLevel(quint32 level) {
    const auto bounded = static_cast<qint32>(std::min<quint32>(level, fullLevel));
    const double wanted = std::max(static_cast<double>(bounded) / fullLevel,
                                   static_cast<double>(percentOf(bounded)) / fullPercent);
    // The float at or just above it: one just below 46 % would show 45 all the same.
    float scalar = static_cast<float>(wanted);
    if (static_cast<double>(scalar) < wanted)
        scalar = std::nextafter(scalar, 1.0f);
    return scalar;
}

quint32 levelFromScalar(float scalar) {
    const double share =
        std::isnan(scalar) ? 0.0 : std::clamp(static_cast<double>(scalar), 0.0, 1.0);
    const auto shown = static_cast<qint32>(std::lround(share * fullPercent));
    auto level = static_cast<qint32>(std::nearbyint(share * fullLevel));
    // A scalar a hair either side of a half percent: the level moves to the percent shown.
    while (percentOf(level) < shown)
        ++level;
    while (percentOf(level) > shown)
        --level;
    return static_cast<quint32>(level);
}

} // namespace sonavek
