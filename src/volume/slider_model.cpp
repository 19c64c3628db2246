/*
 * Holds the slider's range and position; a range change re-clamps the position, and only a real
 * change of position is reported.
 */
#include "volume/slider_model.h"

#include <algorithm>

namespace sonavek {

void SliderModel::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    emit rangeChanged(minimum_, maximum_);
    // Re-clamps the old position to the new range: 80 in a new range of 0..50 becomes 50 and emits
    // valueChanged(50).
    setValue(value_);
}

void SliderModel::setValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
}

} // namespace sonavek
