#pragma once

#include "services/mixer.h"

#include <vector>

// The library's own declarations, repeated so its header stays out of ours.
typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace sonavek {

// The first sound card's own mixer, for systems without a sound server. Its speaker volume is
// the element "Master", else "Speaker", else "PCM"; levels run from 0 (the element's lowest
// volume) to maximum (its highest), one level per step of the element.
class AlsaMixer final : public Mixer {
public:
    AlsaMixer();
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    // False when the system has no sound card.
    bool open() override;
    // controlId is the element's position among the card's mixer elements.
    bool findSpeakerVolume(MixerControl& control) override;
    // The loudest channel.
    std::optional<quint32> readLevel(const MixerControl& control) override;
    bool writeLevel(const MixerControl& control, quint32 level) override;

private:
    void close();
    snd_mixer_elem_t* element(quint32 position) const;
    // Each playback channel's level, in channel order; nullopt when one cannot be read.
    std::optional<std::vector<quint32>> channelLevels(snd_mixer_elem_t* speaker) const;

    snd_mixer_t* mixer_ = nullptr;
    // The balance writes keep: the channels as last found set by someone else, and what the
    // last write set, to tell the two apart.
    std::vector<quint32> balance_;
    std::vector<quint32> written_;
};

} // namespace sonavek
