#pragma once

#include "services/mixer.h"

#include <QObject>

namespace sonavek {

class ControlState;
class MessageBox;
class PlayListModel;
class SliderModel;

// The volume slider, its label and the mute toggle, over the system's master volume. The
// slider follows the mixer's level as others change it, and is enabled while the mixer is
// there to act on.
class VolumeController : public QObject {
public:
    VolumeController(ControlState& controls, SliderModel& slider, const PlayListModel& playList,
                     Mixer& mixer, MessageBox& messages);

    // Start-up: opens the mixer, finds the speaker volume and puts the slider where the
    // current level says, or warns and disables the slider.
    void InitVolumeControl();
    // The slider was moved: shows the position, writes its level, ends a mute.
    void levelChosen();
    void toggleMute();

    const MixerControl& VolumeControl() const { return control_; }
    // The toggle's side: true while muted, until it un-mutes or the slider moves.
    bool isMuted() const { return muted_; }
    // The level the slider stands for: what un-muting restores.
    quint32 savedLevel() const { return savedLevel_; }

private:
    void showMuted();
    // Puts the slider where a level found in the mixer says, without writing it back.
    void showLevel(quint32 level);
    void onAvailableChanged(bool available);

    ControlState& controls_;
    SliderModel& slider_;
    const PlayListModel& playList_;
    Mixer& mixer_;
    MessageBox& messages_;
    MixerControl control_;
    // Whether the start-up lookup found the speaker volume: without it nothing is written.
    bool hasControl_ = false;
    // Set while the slider moves to show the mixer's own level.
    bool showingLevel_ = false;
    bool muted_ = false;
    quint32 savedLevel_ = 0;
};

} // namespace sonavek
