#include "platform/com_object_win.h"
#include "platform/mixer/endpoint_mixer.h"

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <objbase.h>

using Microsoft::WRL::ComPtr;

namespace sonavek {

namespace {

constexpr quint32 fullLevel = 65535;

quint32 levelOf(const std::vector<float>& channels) {
    const float loudest =
        channels.empty() ? 0.0f : *std::max_element(channels.begin(), channels.end());
    const long level = std::lround(static_cast<double>(loudest) * fullLevel);
    return static_cast<quint32>(std::clamp<long>(level, 0, fullLevel));
}

bool silent(const std::vector<float>& channels) {
    return std::all_of(channels.begin(), channels.end(), [](float v) { return v <= 0.0f; });
}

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
    if (!available_ || !readChannels())
        return false;
    control.controlId = 0;
    control.maximum = fullLevel;
    return true;
}

std::optional<quint32> EndpointMixer::readLevel(const MixerControl&) {
    if (!available_)
        return std::nullopt;
    const std::optional<std::vector<float>> channels = readChannels();
    if (!channels)
        return std::nullopt;
    return levelOf(*channels);
}

bool EndpointMixer::writeLevel(const MixerControl&, quint32 level) {
    if (!available_ || !volume_ || balance_.empty())
        return false;
    // The balance stays the one read: scaling each write from the last would wear it down by
    // a rounding each time, and silence would lose it.
    const float loudest = *std::max_element(balance_.begin(), balance_.end());
    const float top = static_cast<float>(std::min(level, fullLevel)) / fullLevel;
    std::vector<float> channels(balance_.size());
    bool written = true;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i] = balance_[i] == loudest ? top : balance_[i] / loudest * top;
        if (FAILED(volume_->SetChannelVolumeLevelScalar(static_cast<UINT>(i), channels[i],
                                                        &ownContext_)))
            written = false;
    }
    if (written)
        known_ = channels;
    else if (const std::optional<std::vector<float>> now = readChannels())
        known_ = *now;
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
    const std::optional<std::vector<float>> channels = readChannels();
    if (!channels) {
        volume_.Reset();
        return true;
    }
    known_ = *channels;
    balance_ = silent(known_) ? std::vector<float>(known_.size(), 1.0f) : known_;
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
    known_.clear();
    balance_.clear();
}

std::optional<std::vector<float>> EndpointMixer::readChannels() const {
    if (!volume_)
        return std::nullopt;
    UINT count = 0;
    if (FAILED(volume_->GetChannelCount(&count)) || count == 0)
        return std::nullopt;
    std::vector<float> channels(count);
    for (UINT i = 0; i < count; ++i)
        if (FAILED(volume_->GetChannelVolumeLevelScalar(i, &channels[i])))
            return std::nullopt;
    return channels;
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
    if (device && available_ && id == deviceId_ && readChannels())
        return;
    const bool wasAvailable = available_;
    const bool attached = attachDefaultDevice();
    const std::optional<std::vector<float>> channels = attached ? readChannels() : std::nullopt;
    if (!channels) {
        detach();
        setAvailable(false);
        return;
    }
    if (!wasAvailable)
        setAvailable(true); // whoever hears this reads the level
    else
        emit levelChanged(levelOf(*channels));
}

void EndpointMixer::onVolumeNews(quint64 attachment) {
    if (!available_ || attachment != attachment_)
        return; // news of a device left behind
    // Read afresh rather than taken from the news: a write of this mixer's made since the
    // news was sent is what stands now, and several pieces of news of one change tell of it
    // once.
    const std::optional<std::vector<float>> channels = readChannels();
    if (!channels || *channels == known_)
        return;
    known_ = *channels;
    if (!silent(known_))
        balance_ = known_;
    emit levelChanged(levelOf(known_));
}

void EndpointMixer::setAvailable(bool available) {
    if (available_ == available)
        return;
    available_ = available;
    emit availableChanged(available);
}

} // namespace sonavek
