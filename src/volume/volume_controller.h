#pragma once

#include "services/mixer.h"

namespace sonavek {

class ControlState;
class MessageBox;
class PlayListModel;
class SliderModel;

// The volume slider, its label and the mute toggle, over the system's master volume.
class VolumeController {
public:
    VolumeController(ControlState& controls, SliderModel& slider, const PlayListModel& playList,
                     Mixer& mixer, MessageBox& messages);

    // Start-up: opens the mixer, finds the speaker volume and puts the slider where the
    // current level says, or warns and disables the slider.
    void InitVolumeControl();
    // The slider's change event: shows the position, writes its level, ends a mute.
    void Slider1_Change();
    // The mute toggle.
    void Command5_Click();

    const MixerControl& VolumeControl() const { return control_; }
    // The toggle's side: true while muted, until it un-mutes or the slider moves.
    bool isMuted() const { return muted_; }
    // The level the slider stands for: what un-muting restores.
    quint32 savedLevel() const { return savedLevel_; }

private:
    void showMuted();

    ControlState& controls_;
    SliderModel& slider_;
    const PlayListModel& playList_;
    Mixer& mixer_;
    MessageBox& messages_;
    MixerControl control_;
    bool muted_ = false;
    quint32 savedLevel_ = 0;
};

} // namespace sonavek
