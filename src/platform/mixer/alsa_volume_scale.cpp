#include "platform/mixer/alsa_volume_scale.h"

#include <algorithm>
#include <array>
#include <limits>

namespace sonavek {

namespace {

// Steps from bottom up to raw, capped where MixerControl's signed 32-bit maximum ends.
// Unsigned arithmetic: a range spanning most of long cannot overflow.
quint32 stepsAbove(long raw, long bottom) {
    const unsigned long steps =
        static_cast<unsigned long>(raw) - static_cast<unsigned long>(bottom);
    return static_cast<quint32>(std::min<unsigned long>(steps, std::numeric_limits<qint32>::max()));
}

} // namespace

std::optional<QString> chooseSpeakerElement(const QStringList& playbackVolumeElements) {
    static const std::array<QString, 3> preferred{QStringLiteral("Master"),
                                                  QStringLiteral("Speaker"), QStringLiteral("PCM")};
    for (const QString& name : preferred)
        if (playbackVolumeElements.contains(name))
            return name;
    return std::nullopt;
}

std::vector<quint32> scaledToLoudest(const std::vector<quint32>& channels, quint32 level) {
    const quint32 loudest =
        channels.empty() ? 0 : *std::max_element(channels.begin(), channels.end());
    std::vector<quint32> scaled;
    scaled.reserve(channels.size());
    for (quint32 channel : channels)
        scaled.push_back(loudest == 0 ? level
                                      : static_cast<quint32>(quint64(channel) * level / loudest));
    return scaled;
}

AlsaVolumeScale::AlsaVolumeScale(long rawMinimum, long rawMaximum)
    : rawMinimum_(rawMinimum), rawMaximum_(std::max(rawMinimum, rawMaximum)) {}

quint32 AlsaVolumeScale::maximumLevel() const {
    return stepsAbove(rawMaximum_, rawMinimum_);
}

long AlsaVolumeScale::toRaw(quint32 level) const {
    return rawMinimum_ + static_cast<long>(std::min(level, maximumLevel()));
}

quint32 AlsaVolumeScale::toLevel(long raw) const {
    return stepsAbove(std::clamp(raw, rawMinimum_, rawMaximum_), rawMinimum_);
}

} // namespace sonavek
