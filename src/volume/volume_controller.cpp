#include "volume/volume_controller.h"

#include "controls/control_state.h"
#include "playlist/play_list_model.h"
#include "services/message_box.h"
#include "volume/slider_model.h"
#include "volume/volume_math.h"

namespace sonavek {

namespace {
QString muteCaption(bool muted) {
    return muted ? QStringLiteral("&Un-Mute") : QStringLiteral("&Mute");
}
} // namespace

VolumeController::VolumeController(ControlState& controls, SliderModel& slider,
                                   const PlayListModel& playList, Mixer& mixer,
                                   MessageBox& messages)
    : controls_(controls), slider_(slider), playList_(playList), mixer_(mixer),
      messages_(messages) {
    connect(&mixer_, &Mixer::levelChanged, this, [this](quint32 level) {
        if (hasControl_)
            showLevel(level);
    });
    connect(&mixer_, &Mixer::availableChanged, this, &VolumeController::onAvailableChanged);
}

void VolumeController::InitVolumeControl() {
    slider_.setRange(0, 100);
    if (!mixer_.open()) {
        messages_.show(QStringLiteral("Could not open the mixer device."), MessageStyle::warning());
        controls_.setEnabled(Control::Slider1, false);
        return;
    }
    MixerControl found = control_;
    if (!mixer_.findSpeakerVolume(found)) {
        messages_.show(QStringLiteral("Could not open the waveout device."),
                       MessageStyle::warning());
        controls_.setEnabled(Control::Slider1, false);
        return;
    }
    control_ = found;
    hasControl_ = true;
    // A level that cannot be read counts as 0, which leaves the slider where it is: no change
    // event, and the label stays empty.
    showLevel(mixer_.readLevel(control_).value_or(0));
}

void VolumeController::levelChosen() {
    controls_.setCaption(Control::Label1, QString::number(slider_.value()));
    // Without a control (a maximum of 0) the level is 0.
    savedLevel_ = static_cast<quint32>(
        levelFromPosition(slider_.value(), control_.maximum, slider_.maximum()).value_or(0));
    // A level the slider only shows stays as it is: written back it would lose its balance
    // between channels, or an amplification past the slider's top, to the slider's steps.
    if (hasControl_ && !showingLevel_)
        mixer_.writeLevel(control_, savedLevel_);
    // Moving the slider ends a mute for the button; the menu entry keeps its caption until
    // the next toggle.
    muted_ = false;
    controls_.setCaption(Control::Command5, muteCaption(muted_));
}

void VolumeController::toggleMute() {
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("No files are currently loaded or playing."));
        return;
    }
    muted_ = !muted_;
    showMuted();
    if (!muted_)
        levelChosen(); // writes the level the slider stands for
    else if (hasControl_)
        mixer_.writeLevel(control_, 0);
}

void VolumeController::showLevel(quint32 level) {
    const auto position =
        positionFromLevel(static_cast<qint32>(level), slider_.maximum(), control_.maximum);
    if (!position)
        return;
    showingLevel_ = true;
    slider_.setValue(*position);
    showingLevel_ = false;
}

void VolumeController::onAvailableChanged(bool available) {
    // Only a mixer that had a speaker volume at start-up comes back; none says anything.
    if (!hasControl_)
        return;
    controls_.setEnabled(Control::Slider1, available);
    if (available)
        if (const std::optional<quint32> level = mixer_.readLevel(control_))
            showLevel(*level);
}

void VolumeController::showMuted() {
    controls_.setCaption(Control::Command5, muteCaption(muted_));
    controls_.setCaption(Control::MuteMenu, muteCaption(muted_));
}

} // namespace sonavek
