#pragma once

#include "platform/audio/audio_output.h"

namespace sonavek::audio {

// The output the player plays into on this system: the default output device, by way of the
// system's sound service.
std::unique_ptr<AudioOutput> createAudioOutput(std::function<void()> wake);

} // namespace sonavek::audio
