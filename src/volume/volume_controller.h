#pragma once

#include "services/mixer.h"

namespace sonavek {

class ControlState;
class MessageBox;
class PlayListModel;
class SliderModel;

// The volume slider, its label and the mute toggle, over the system's master volume.
// The mute state lives in Command5's caption: "&Mute" means not muted.
class VolumeController {
public:
    VolumeController(ControlState& controls, SliderModel& slider, const PlayListModel& playList,
                     Mixer& mixer, MessageBox& messages);

    // Start-up: opens the mixer, finds the speaker volume and puts the slider where the
    // current level says, or warns and disables the slider.
    void InitVolumeControl();
    // The slider's change event: shows the position, writes its level, clears the mute caption.
    void Slider1_Change();
    // The mute toggle.
    void Command5_Click();

    const MixerControl& VolumeControl() const { return control_; }

private:
    bool GetVolumeControl();
    quint32 GetVolumeControlValue();
    bool SetVolumeControlValue(quint32 value);

    ControlState& controls_;
    SliderModel& slider_;
    const PlayListModel& playList_;
    Mixer& mixer_;
    MessageBox& messages_;
    MixerControl control_;
};

} // namespace sonavek
