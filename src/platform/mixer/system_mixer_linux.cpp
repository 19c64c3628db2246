#include "platform/mixer/alsa_mixer.h"
#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/pulse_mixer.h"
#include "platform/mixer/system_mixer.h"

namespace sonavek {

std::unique_ptr<Mixer> createSystemMixer() {
    // Behind a sound server the card's own mixer is the server's business, so ALSA is only
    // for systems that run none.
    std::vector<std::unique_ptr<Mixer>> candidates;
    candidates.push_back(std::make_unique<PulseMixer>());
    candidates.push_back(std::make_unique<AlsaMixer>());
    return std::make_unique<SystemMixer>(std::move(candidates));
}

} // namespace sonavek
