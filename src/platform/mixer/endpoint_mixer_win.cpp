#include "platform/com_object_win.h"
#include "platform/mixer/endpoint_mixer.h"
#include "platform/mixer/endpoint_volume_scale.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <objbase.h>

using Microsoft::WRL::ComPtr;

namespace sonavek {

namespace {

constexpr qint32 fullLevel = 65535;

} // namespace

// Hears the system's news of devices and of one device's volume. The system calls it on
// threads of its own and must not be kept waiting, nor called back from there: it only
// passes the news on to the mixer on the UI thread, for as long as the mixer wants it.
class EndpointMixer::Listener final
    : public ComObject<IMMNotificationClient, IAudioEndpointVolumeCallback> {
public:
    Listener(EndpointMixer* mixer, quint64 attachment, const GUID& ownContext)
        : mixer_(mixer), attachment_(attachment), ownContext_(ownContext) {}

    // After this no news reaches the mixer; news already passed on goes with the mixer.
    void forget() {
        const std::lock_guard lock(mutex_);
        mixer_ = nullptr;
    }

    HRESULT STDMETHODCALLTYPE OnNotify(PAUDIO_VOLUME_NOTIFICATION_DATA data) override {
        if (data != nullptr && data->guidEventContext == ownContext_)
            return S_OK;
        const quint64 attachment = attachment_;
        post([attachment](EndpointMixer* mixer) { mixer->onVolumeNews(attachment); });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole)
            post([](EndpointMixer* mixer) { mixer->onDeviceNews(); });
        return S_OK;
    }
    // A device taken away or put back may be the default one: what the default is now is
    // asked on the UI thread.
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override {
        post([](EndpointMixer* mixer) { mixer->onDeviceNews(); });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override {
        post([](EndpointMixer* mixer) { mixer->onDeviceNews(); });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

private:
    ~Listener() = default;

    template <typename Action> void post(Action action) {
        const std::lock_guard lock(mutex_);
        if (mixer_ == nullptr)
            return;
        // Queued on the mixer: dropped with it if it goes first.
        EndpointMixer* mixer = mixer_;
        QMetaObject::invokeMethod(
            mixer, [mixer, action] { action(mixer); }, Qt::QueuedConnection);
    }

    std::mutex mutex_;
    EndpointMixer* mixer_;
    const quint64 attachment_;
    const GUID ownContext_;
};

EndpointMixer::EndpointMixer() : EndpointMixer(createDeviceEnumerator) {}

EndpointMixer::EndpointMixer(DeviceEnumeratorFactory makeEnumerator)
    : makeEnumerator_(std::move(makeEnumerator)) {
    if (FAILED(CoCreateGuid(&ownContext_)))
        ownContext_ =
            GUID{0x5d1e7a3c, 0x2b4f, 0x4c61, {0x9a, 0x0e, 0x31, 0x7c, 0x52, 0x8d, 0xe4, 0x06}};
}

EndpointMixer::~EndpointMixer() {
    close();
    if (comInitialized_)
        CoUninitialize();
}

bool EndpointMixer::open() {
    close();
    if (!comInitialized_) {
        // Already set up otherwise on this thread (RPC_E_CHANGED_MODE) works as well, but is
        // not this mixer's to undo.
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        comInitialized_ = SUCCEEDED(result);
    }
    if (FAILED(makeEnumerator_(enumerator_)) || !enumerator_ || !attachDefaultDevice()) {
        close();
        return false;
    }
    deviceListener_ = adopt(new Listener(this, 0, ownContext_));
    if (FAILED(enumerator_->RegisterEndpointNotificationCallback(deviceListener_.Get()))) {
        // Without news of devices the mixer still works on the default one of now.
        deviceListener_->forget();
        deviceListener_.Reset();
    }
    opened_ = true;
    available_ = true;
    return true;
}

void EndpointMixer::close() {
    if (deviceListener_) {
        deviceListener_->forget();
        enumerator_->UnregisterEndpointNotificationCallback(deviceListener_.Get());
        deviceListener_.Reset();
    }
    detach();
    enumerator_.Reset();
    opened_ = false;
    available_ = false;
}

bool EndpointMixer::findSpeakerVolume(MixerControl& control) {
    if (!available_ || !readMaster())
        return false;
    control.controlId = 0;
    control.maximum = fullLevel;
    return true;
}

std::optional<quint32> EndpointMixer::readLevel(const MixerControl&) {
    if (!available_)
        return std::nullopt;
    return readMaster();
}

bool EndpointMixer::writeLevel(const MixerControl&, quint32 level) {
    if (!available_ || !volume_)
        return false;
    // The master level, in one call, as Windows' own slider sets it: the system scales every
    // channel with it and keeps their balance, through silence too.
    const bool written =
        SUCCEEDED(volume_->SetMasterVolumeLevelScalar(scalarFromLevel(level), &ownContext_));
    // What the system made of it, which news from elsewhere is told apart from.
    known_ = readMaster();
    return written;
}

bool EndpointMixer::attachDefaultDevice() {
    detach();
    ComPtr<IMMDevice> device;
    if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device)) || !device)
        return false;
    deviceId_ = deviceIdOf(device.Get());
    ++attachment_;
    ComPtr<IAudioEndpointVolume> volume;
    if (FAILED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(volume.GetAddressOf()))) ||
        !volume)
        return true;
    volume_ = volume;
    // A volume that cannot count its channels is none: wine's answers every read with full
    // volume and refuses every write.
    UINT channels = 0;
    known_ = SUCCEEDED(volume_->GetChannelCount(&channels)) && channels > 0 ? readMaster()
                                                                            : std::nullopt;
    if (!known_) {
        volume_.Reset();
        return true;
    }
    volumeListener_ = adopt(new Listener(this, attachment_, ownContext_));
    if (FAILED(volume_->RegisterControlChangeNotify(volumeListener_.Get()))) {
        volumeListener_->forget();
        volumeListener_.Reset();
    }
    return true;
}

void EndpointMixer::detach() {
    if (volumeListener_) {
        volumeListener_->forget();
        volume_->UnregisterControlChangeNotify(volumeListener_.Get());
        volumeListener_.Reset();
    }
    volume_.Reset();
    deviceId_.clear();
    known_.reset();
}

std::optional<quint32> EndpointMixer::readMaster() const {
    float scalar = 0.0f;
    if (!volume_ || FAILED(volume_->GetMasterVolumeLevelScalar(&scalar)))
        return std::nullopt;
    return levelFromScalar(scalar);
}

void EndpointMixer::onDeviceNews() {
    if (!opened_)
        return;
    ComPtr<IMMDevice> device;
    std::wstring id;
    if (SUCCEEDED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device)) && device) {
        id = deviceIdOf(device.Get());
    }
    // The same device, still answering: nothing to tell. A device that went and came back
    // under the same name needs taking again, its old volume no longer works.
    if (device && available_ && id == deviceId_ && readMaster())
        return;
    const bool wasAvailable = available_;
    const std::optional<quint32> level = attachDefaultDevice() ? readMaster() : std::nullopt;
    if (!level) {
        detach();
        setAvailable(false);
        return;
    }
    if (!wasAvailable)
        setAvailable(true); // whoever hears this reads the level
    else
        emit levelChanged(*level);
}

void EndpointMixer::onVolumeNews(quint64 attachment) {
    if (!available_ || attachment != attachment_)
        return; // news of a device left behind
    // Read afresh rather than taken from the news: a write of this mixer's made since the
    // news was sent is what stands now, and several pieces of news of one change tell of it
    // once.
    const std::optional<quint32> level = readMaster();
    if (!level || level == known_)
        return;
    known_ = level;
    emit levelChanged(*level);
}

void EndpointMixer::setAvailable(bool available) {
    if (available_ == available)
        return;
    available_ = available;
    emit availableChanged(available);
}

} // namespace sonavek
