#include "platform/mixer/alsa_mixer.h"
#include "platform/mixer/alsa_volume_scale.h"

#include <algorithm>
#include <alsa/asoundlib.h>

namespace sonavek {

namespace {

bool hasSpeakerVolume(snd_mixer_elem_t* element) {
    return snd_mixer_selem_is_active(element) != 0 &&
           snd_mixer_selem_has_playback_volume(element) != 0;
}

AlsaVolumeScale playbackScale(snd_mixer_elem_t* element) {
    long minimum = 0;
    long maximum = 0;
    snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum);
    return {minimum, maximum};
}

} // namespace

AlsaMixer::AlsaMixer() = default;

AlsaMixer::~AlsaMixer() {
    close();
}

bool AlsaMixer::open() {
    close();
    int card = -1;
    if (snd_card_next(&card) < 0 || card < 0)
        return false;
    const QByteArray device = "hw:" + QByteArray::number(card);
    if (snd_mixer_open(&mixer_, 0) < 0) {
        mixer_ = nullptr;
        return false;
    }
    // Reading the card's changes must not block when there are none, so the control
    // device is non-blocking.
    snd_hctl_t* controls = nullptr;
    if (snd_mixer_attach(mixer_, device.constData()) < 0 ||
        snd_mixer_get_hctl(mixer_, device.constData(), &controls) < 0 ||
        snd_hctl_nonblock(controls, 1) < 0 ||
        snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 || snd_mixer_load(mixer_) < 0) {
        close();
        return false;
    }
    return true;
}

bool AlsaMixer::findSpeakerVolume(MixerControl& control) {
    if (mixer_ == nullptr)
        return false;
    snd_mixer_handle_events(mixer_);
    // One entry per element, empty for those without a playback volume, so an index is a
    // position.
    QStringList names;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e != nullptr;
         e = snd_mixer_elem_next(e))
        names << (hasSpeakerVolume(e) ? QString::fromUtf8(snd_mixer_selem_get_name(e)) : QString());
    const std::optional<QString> chosen = chooseSpeakerElement(names);
    if (!chosen)
        return false;
    const auto position = static_cast<quint32>(names.indexOf(*chosen));
    control.controlId = position;
    control.maximum = static_cast<qint32>(playbackScale(element(position)).maximumLevel());
    return true;
}

std::optional<quint32> AlsaMixer::readLevel(const MixerControl& control) {
    if (mixer_ == nullptr)
        return std::nullopt;
    // The mixer keeps the values it last heard of; this brings in changes made by others.
    snd_mixer_handle_events(mixer_);
    snd_mixer_elem_t* speaker = element(control.controlId);
    if (speaker == nullptr || !hasSpeakerVolume(speaker))
        return std::nullopt;
    const std::optional<std::vector<quint32>> levels = channelLevels(speaker);
    if (!levels || levels->empty())
        return std::nullopt;
    return *std::max_element(levels->begin(), levels->end());
}

bool AlsaMixer::writeLevel(const MixerControl& control, quint32 level) {
    if (mixer_ == nullptr)
        return false;
    snd_mixer_handle_events(mixer_);
    snd_mixer_elem_t* speaker = element(control.controlId);
    if (speaker == nullptr || !hasSpeakerVolume(speaker))
        return false;
    const std::optional<std::vector<quint32>> levels = channelLevels(speaker);
    if (!levels || levels->empty())
        return false;
    // Scaling each write from the last one's result would wear the balance down by a rounding
    // each time, and silence has none: the balance is the last one someone else set.
    const bool silent =
        std::all_of(levels->begin(), levels->end(), [](quint32 l) { return l == 0; });
    if (balance_.size() != levels->size() || (*levels != written_ && !silent))
        balance_ = *levels;
    const AlsaVolumeScale scale = playbackScale(speaker);
    written_ = scaledToLoudest(balance_, std::min(level, scale.maximumLevel()));
    std::size_t next = 0;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (snd_mixer_selem_has_playback_channel(speaker, channel) == 0)
            continue;
        if (snd_mixer_selem_set_playback_volume(speaker, channel, scale.toRaw(written_[next++])) <
            0)
            return false;
    }
    return true;
}

std::optional<std::vector<quint32>> AlsaMixer::channelLevels(snd_mixer_elem_t* speaker) const {
    const AlsaVolumeScale scale = playbackScale(speaker);
    std::vector<quint32> levels;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        long raw = 0;
        if (snd_mixer_selem_has_playback_channel(speaker, channel) == 0)
            continue;
        if (snd_mixer_selem_get_playback_volume(speaker, channel, &raw) < 0)
            return std::nullopt;
        levels.push_back(scale.toLevel(raw));
    }
    return levels;
}

void AlsaMixer::close() {
    if (mixer_ != nullptr) {
        snd_mixer_close(mixer_);
        mixer_ = nullptr;
    }
}

snd_mixer_elem_t* AlsaMixer::element(quint32 position) const {
    snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_);
    for (quint32 i = 0; e != nullptr && i < position; ++i)
        e = snd_mixer_elem_next(e);
    return e;
}

} // namespace sonavek
