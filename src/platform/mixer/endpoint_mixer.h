#pragma once

#include "platform/com_object_win.h"
#include "services/mixer.h"

#include <functional>
#include <string>
#include <windows.h>
// After windows.h, which they need.
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

namespace sonavek {

// The master volume of Windows' default output device (its default console render
// endpoint), whichever device that is at the time: the mixer follows a new default as the
// system's own volume control does. Levels run from 0 (silence) to 65535 (full volume), the
// endpoint's master scalar scaled so that both show the same percent (endpoint_volume_scale.h).
//
// The master level is read and written in one call each, as Windows' own slider does: it is
// the loudest channel's, and the system scales the others with it, so the balance between them
// stays (through silence too).
// The system reports changes on threads of its own; they are passed to the UI thread, where
// the volume is read again and a change made elsewhere is reported as levelChanged(). The
// mixer's own writes carry an event context of their own and are not reported.
class EndpointMixer final : public Mixer {
public:
    // With the system's device enumerator, or a test's.
    EndpointMixer();
    explicit EndpointMixer(DeviceEnumeratorFactory makeEnumerator);
    ~EndpointMixer() override;
    EndpointMixer(const EndpointMixer&) = delete;
    EndpointMixer& operator=(const EndpointMixer&) = delete;

    // False when the system has no output device.
    bool open() override;
    // False when the default device has no volume whose level can be read. controlId is 0:
    // reads and writes go to whichever device is the default when they are made.
    bool findSpeakerVolume(MixerControl& control) override;
    std::optional<quint32> readLevel(const MixerControl& control) override;
    // False when the level could not be written.
    bool writeLevel(const MixerControl& control, quint32 level) override;

    class Listener;

private:
    void close();
    // Takes the default device's volume; false when there is no default device. volume_ stays
    // null when the device has no volume control.
    bool attachDefaultDevice();
    void detach();
    // The master level as a level; nullopt when it cannot be read.
    std::optional<quint32> readMaster() const;
    // On the UI thread, after the system's news.
    void onDeviceNews();
    void onVolumeNews(quint64 attachment);
    void setAvailable(bool available);

    DeviceEnumeratorFactory makeEnumerator_;
    bool comInitialized_ = false;
    bool opened_ = false;
    bool available_ = false;
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator_;
    Microsoft::WRL::ComPtr<Listener> deviceListener_;
    std::wstring deviceId_;
    Microsoft::WRL::ComPtr<IAudioEndpointVolume> volume_;
    Microsoft::WRL::ComPtr<Listener> volumeListener_;
    // Counts the devices taken, so news of a device left behind is known as such.
    quint64 attachment_ = 0;
    // Marks this mixer's own writes in the system's news.
    GUID ownContext_{};
    // The level as last read, or as the system left it after this mixer's last write.
    std::optional<quint32> known_;
};

} // namespace sonavek
