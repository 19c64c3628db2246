/*
 * On Windows, the player's output is a WasapiOutput, given the playback thread's wake callback.
 */
#include "platform/audio/create_audio_output.h"
#include "platform/audio/wasapi_output.h"

namespace sonavek::audio {

std::unique_ptr<AudioOutput> createAudioOutput(std::function<void()> wake) {
    return std::make_unique<WasapiOutput>(std::move(wake));
}

} // namespace sonavek::audio
