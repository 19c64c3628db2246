#include "volume/volume_controller.h"

#include "controls/control_state.h"
#include "services/message_box.h"
#include "playlist/play_list_model.h"
#include "volume/slider_model.h"
#include "volume/volume_math.h"

namespace sonavek {

namespace {
const QString Mute = QStringLiteral("&Mute");
const QString UnMute = QStringLiteral("&Un-Mute");
} // namespace

VolumeController::VolumeController(ControlState& controls, SliderModel& slider,
                                   const PlayListModel& playList, Mixer& mixer,
                                   MessageBox& messages)
    : controls_(controls), slider_(slider), playList_(playList), mixer_(mixer),
      messages_(messages) {}

void VolumeController::InitVolumeControl() {
    slider_.setRange(0, 100);
    if (!mixer_.open()) {
        messages_.show(QStringLiteral("Could not open the mixer device."),
                       MessageStyle::IconWarning);
        controls_.setEnabled(QStringLiteral("Slider1"), false);
        return;
    }
    if (!GetVolumeControl()) {
        messages_.show(QStringLiteral("Could not open the waveout device."),
                       MessageStyle::IconWarning);
        controls_.setEnabled(QStringLiteral("Slider1"), false);
        return;
    }
    const quint32 level = GetVolumeControlValue();
    // A level of 0 leaves the slider where it is: no change event, the label stays empty.
    if (auto position =
            positionFromLevel(static_cast<qint32>(level), slider_.maximum(), control_.maximum))
        slider_.setValue(*position);
}

bool VolumeController::GetVolumeControl() {
    MixerControl found = control_;
    if (!mixer_.findSpeakerVolume(found))
        return false;
    control_ = found;
    return true;
}

quint32 VolumeController::GetVolumeControlValue() {
    return mixer_.readLevel(control_).value_or(0);
}

bool VolumeController::SetVolumeControlValue(quint32 value) {
    return mixer_.writeLevel(control_, value);
}

void VolumeController::Slider1_Change() {
    controls_.setCaption(QStringLiteral("Label1"), QString::number(slider_.value()));
    // Without a control (lMaximum 0) the level is 0 and the write fails quietly.
    const qint32 level =
        levelFromPosition(slider_.value(), control_.maximum, slider_.maximum()).value_or(0);
    SetVolumeControlValue(static_cast<quint32>(level));
    controls_.setCaption(QStringLiteral("Command5"), Mute);
}

void VolumeController::Command5_Click() {
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("No files are currently loaded or playing."),
                       MessageStyle::Ok);
        return;
    }
    if (controls_.caption(QStringLiteral("Command5")) == Mute) {
        controls_.setCaption(QStringLiteral("Command5"), UnMute);
        controls_.setCaption(QStringLiteral("MuteMenu"), UnMute);
        SetVolumeControlValue(0);
    } else {
        controls_.setCaption(QStringLiteral("Command5"), Mute);
        controls_.setCaption(QStringLiteral("MuteMenu"), Mute);
        Slider1_Change();
    }
}

} // namespace sonavek
