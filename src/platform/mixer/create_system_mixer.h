#pragma once

#include "services/mixer.h"

#include <memory>

namespace sonavek {

// The system's master volume: the sound server's when one answers, else the first sound card's.
std::unique_ptr<Mixer> createSystemMixer();

} // namespace sonavek
