#include "platform/mixer/system_mixer.h"

namespace sonavek {

SystemMixer::SystemMixer(std::vector<std::unique_ptr<Mixer>> candidates)
    : candidates_(std::move(candidates)) {}

bool SystemMixer::open() {
    opened_ = nullptr;
    for (const auto& candidate : candidates_) {
        if (candidate->open()) {
            opened_ = candidate.get();
            return true;
        }
    }
    return false;
}

bool SystemMixer::findSpeakerVolume(MixerControl& control) {
    return opened_ != nullptr && opened_->findSpeakerVolume(control);
}

std::optional<quint32> SystemMixer::readLevel(const MixerControl& control) {
    return opened_ != nullptr ? opened_->readLevel(control) : std::nullopt;
}

bool SystemMixer::writeLevel(const MixerControl& control, quint32 level) {
    return opened_ != nullptr && opened_->writeLevel(control, level);
}

} // namespace sonavek
