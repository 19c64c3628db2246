#pragma once

#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace sonavek {

// Of a card's elements that have a playback volume, the one that is the speakers' volume:
// "Master", else "Speaker", else "PCM". Nothing when the card has none of them.
std::optional<QString> chooseSpeakerElement(const QStringList& playbackVolumeElements);

// The channels' levels with the loudest set to level and the others scaled with it (rounded
// down), so the balance between them stays. All silent channels have no balance: each then
// gets level.
std::vector<quint32> scaledToLoudest(const std::vector<quint32>& channels, quint32 level);

// An element's raw playback volume range seen as levels 0..maximumLevel(): level 0 is the
// range's bottom, one level is one raw step.
class AlsaVolumeScale {
public:
    AlsaVolumeScale(long rawMinimum, long rawMaximum);

    quint32 maximumLevel() const;
    // Levels past the top are the top; raw values outside the range are its nearest end.
    long toRaw(quint32 level) const;
    quint32 toLevel(long raw) const;

private:
    long rawMinimum_;
    long rawMaximum_;
};

} // namespace sonavek
