/*
 * Forwards every call to the first candidate mixer whose open() succeeds, and relays that mixer's
 * levelChanged and availableChanged as its own; while none is open, lookups and writes return
 * false and reads return nothing.
 */
#include "platform/mixer/system_mixer.h"

namespace sonavek {

SystemMixer::SystemMixer(std::vector<std::unique_ptr<Mixer>> candidates)
    : candidates_(std::move(candidates)) {}

bool SystemMixer::open() {
    // Cuts the old mixer's relays to this one, so a candidate opened again is not relayed twice.
    if (opened_ != nullptr)
        opened_->disconnect(this);
    opened_ = nullptr;
    // Candidates are tried in the order given; those after the first to open are not tried.
    for (const auto& candidate : candidates_) {
        if (candidate->open()) {
            opened_ = candidate.get();
            connect(opened_, &Mixer::levelChanged, this, &Mixer::levelChanged);
            connect(opened_, &Mixer::availableChanged, this, &Mixer::availableChanged);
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
