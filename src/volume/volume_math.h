#pragma once

#include <QtGlobal>
#include <optional>

namespace sonavek {

// Conversions between a slider position (0..sliderMaximum) and a mixer level
// (0..levelMaximum). The product is formed in 32-bit signed arithmetic, the quotient in double,
// and the result is rounded to the nearest integer with halves going to the even neighbour.
// nullopt when the divisor is 0 (no control found, or a slider without range).
std::optional<qint32> levelFromPosition(qint32 position, qint32 levelMaximum, qint32 sliderMaximum);
std::optional<qint32> positionFromLevel(qint32 level, qint32 sliderMaximum, qint32 levelMaximum);

} // namespace sonavek
