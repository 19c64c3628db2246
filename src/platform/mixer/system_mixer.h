#pragma once

#include "services/mixer.h"

#include <memory>
#include <vector>

namespace sonavek {

// Whichever of several mixers opens first, in order of preference; every other call goes to
// it, and its signals come from here.
class SystemMixer final : public Mixer {
public:
    explicit SystemMixer(std::vector<std::unique_ptr<Mixer>> candidates);

    bool open() override;
    bool findSpeakerVolume(MixerControl& control) override;
    std::optional<quint32> readLevel(const MixerControl& control) override;
    bool writeLevel(const MixerControl& control, quint32 level) override;

private:
    std::vector<std::unique_ptr<Mixer>> candidates_;
    Mixer* opened_ = nullptr;
};

} // namespace sonavek
