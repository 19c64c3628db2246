#pragma once

// Fakes of Windows' audio devices as the mixer and the audio output see them: the device
// enumerator, a device, its endpoint volume and its streams, each a plain COM object with its
// own reference count. Like the system, they send their news on threads of their own.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
// After windows.h, which they need.
#include "platform/com_object_win.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

namespace sonavek::test {

using Microsoft::WRL::ComPtr;

// One COM interface with a reference count; made with a count of 1, taken over by makeFake.
template <typename Interface> using FakeCom = ComObject<Interface>;

template <typename T> ComPtr<T> makeFake() {
    return adopt(new T);
}

// Runs news on a thread of its own, as the system does, and waits for it.
template <typename News> void onOtherThread(News news) {
    std::thread(news).join();
}

// The system's own words for "there is no such device".
inline const HRESULT notFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// An endpoint volume as Windows keeps one: a master level and each channel's share of it. The
// master scalar is the loudest channel's; setting it scales every channel in proportion, so
// the balance between them stays, through silence too. A call that changes the volume tells
// every listener once, with the caller's event context, as the system does.
class FakeEndpointVolume final : public FakeCom<IAudioEndpointVolume> {
public:
    // What the fake answers: a volume that can be read, that can be written, whose channels
    // can be counted and read (wine's cannot: not implemented, while its master level reads as
    // full), and whether the device is gone, which leaves every call failing.
    bool readable = true;
    bool writable = true;
    bool hasChannels = true;
    std::atomic<bool> invalidated = false;

    void setChannels(const std::vector<float>& channels) {
        const std::lock_guard lock(mutex_);
        take(channels);
    }
    std::vector<float> channels() const {
        const std::lock_guard lock(mutex_);
        return channelsNow();
    }
    float master() const {
        const std::lock_guard lock(mutex_);
        return master_;
    }
    // Someone else sets the channels one by one, each telling of itself as the system does.
    void changeElsewhere(const std::vector<float>& channels) {
        for (std::size_t i = 0; i < channels.size(); ++i)
            SetChannelVolumeLevelScalar(static_cast<UINT>(i), channels[i], nullptr);
    }
    // Someone else moves the master level, as Windows' own volume slider does.
    void changeMasterElsewhere(float level) { SetMasterVolumeLevelScalar(level, nullptr); }
    int callbacks() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(callbacks_.size());
    }
    // The calls that set the volume, by name, oldest first.
    std::vector<std::string> writes() const {
        const std::lock_guard lock(mutex_);
        return writes_;
    }

    HRESULT STDMETHODCALLTYPE
    RegisterControlChangeNotify(IAudioEndpointVolumeCallback* callback) override {
        if (callback == nullptr)
            return E_POINTER;
        const std::lock_guard lock(mutex_);
        callbacks_.emplace_back(callback);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* callback) override {
        const std::lock_guard lock(mutex_);
        for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it)
            if (it->Get() == callback) {
                callbacks_.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override {
        if (HRESULT refused = refusal(readable && hasChannels); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *count = static_cast<UINT>(balance_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override {
        if (HRESULT refused = refusal(readable); FAILED(refused))
            return refused;
        if (level == nullptr)
            return E_POINTER;
        const std::lock_guard lock(mutex_);
        *level = hasChannels ? master_ : 1.0f;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID context) override {
        if (HRESULT refused = refusal(writable && hasChannels); FAILED(refused))
            return refused;
        if (!(level >= 0.0f && level <= 1.0f))
            return E_INVALIDARG;
        {
            const std::lock_guard lock(mutex_);
            writes_.emplace_back("SetMasterVolumeLevelScalar");
            if (level == master_)
                return S_OK;
            master_ = level;
        }
        notify(context);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT channel, float* level) override {
        if (HRESULT refused = refusal(readable && hasChannels); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        if (channel >= balance_.size())
            return E_INVALIDARG;
        *level = channelsNow()[channel];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT channel, float level,
                                                          LPCGUID context) override {
        if (HRESULT refused = refusal(writable && hasChannels); FAILED(refused))
            return refused;
        if (!(level >= 0.0f && level <= 1.0f))
            return E_INVALIDARG;
        {
            const std::lock_guard lock(mutex_);
            if (channel >= balance_.size())
                return E_INVALIDARG;
            writes_.emplace_back("SetChannelVolumeLevelScalar");
            std::vector<float> channels = channelsNow();
            if (channels[channel] == level)
                return S_OK;
            channels[channel] = level;
            take(channels);
        }
        notify(context);
        return S_OK;
    }
    // The mixer has no use for the rest.
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMute(BOOL, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }

private:
    HRESULT refusal(bool allowed) const {
        if (invalidated)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        return allowed ? S_OK : E_NOTIMPL;
    }

    // The channels as master level and shares; all silent, they keep the shares they had.
    void take(const std::vector<float>& channels) {
        master_ = channels.empty() ? 0.0f : *std::max_element(channels.begin(), channels.end());
        if (master_ > 0.0f) {
            balance_.resize(channels.size());
            for (std::size_t i = 0; i < channels.size(); ++i)
                balance_[i] = channels[i] / master_;
        } else if (balance_.size() != channels.size()) {
            balance_.assign(channels.size(), 1.0f);
        }
    }
    std::vector<float> channelsNow() const {
        std::vector<float> channels(balance_.size());
        for (std::size_t i = 0; i < channels.size(); ++i)
            channels[i] = balance_[i] == 1.0f ? master_ : master_ * balance_[i];
        return channels;
    }

    // Tells every listener of the volume as it is now.
    void notify(LPCGUID context) {
        std::vector<ComPtr<IAudioEndpointVolumeCallback>> listeners;
        std::vector<BYTE> buffer;
        {
            const std::lock_guard lock(mutex_);
            listeners = callbacks_;
            const std::vector<float> channels = channelsNow();
            const std::size_t count = std::max<std::size_t>(channels.size(), 1);
            buffer.resize(sizeof(AUDIO_VOLUME_NOTIFICATION_DATA) + (count - 1) * sizeof(float));
            auto* data = reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(buffer.data());
            data->guidEventContext = context != nullptr ? *context : GUID_NULL;
            data->bMuted = FALSE;
            data->fMasterVolume = master_;
            data->nChannels = static_cast<UINT>(channels.size());
            for (std::size_t i = 0; i < channels.size(); ++i)
                data->afChannelVolumes[i] = channels[i];
        }
        auto* data = reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(buffer.data());
        onOtherThread([&] {
            for (const auto& listener : listeners)
                listener->OnNotify(data);
        });
    }

    mutable std::mutex mutex_;
    float master_ = 0.0f;
    // Each channel's level over the master's: the loudest has 1.
    std::vector<float> balance_;
    std::vector<ComPtr<IAudioEndpointVolumeCallback>> callbacks_;
    std::vector<std::string> writes_;
};

// A stream's audio session, as far as the stream's owner hears of it: the system tells the
// session's listeners, on a thread of its own, when it has taken the stream away.
class FakeAudioSession final : public FakeCom<IAudioSessionControl> {
public:
    void disconnect(AudioSessionDisconnectReason reason) {
        for (const auto& listener : listeners())
            onOtherThread([&] { listener->OnSessionDisconnected(reason); });
    }
    std::vector<ComPtr<IAudioSessionEvents>> listeners() const {
        const std::lock_guard lock(mutex_);
        return listeners_;
    }

    HRESULT STDMETHODCALLTYPE
    RegisterAudioSessionNotification(IAudioSessionEvents* listener) override {
        if (listener == nullptr)
            return E_POINTER;
        const std::lock_guard lock(mutex_);
        listeners_.emplace_back(listener);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterAudioSessionNotification(IAudioSessionEvents* listener) override {
        const std::lock_guard lock(mutex_);
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->Get() == listener) {
                listeners_.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    // The output has no use for the rest.
    HRESULT STDMETHODCALLTYPE GetState(AudioSessionState*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetGroupingParam(LPCGUID, LPCGUID) override { return E_NOTIMPL; }

private:
    mutable std::mutex mutex_;
    std::vector<ComPtr<IAudioSessionEvents>> listeners_;
};

// One shared-mode stream on a fake device. Everything released into its buffer is kept, in
// order, as the device received it; the test moves its clock (frames heard). The mixer takes
// nothing ahead: what is not heard yet is all in the padding.
class FakeAudioClient final : public FakeCom<IAudioClient> {
public:
    // The system took the stream away (the device went, its format changed, another program
    // took it for itself): every call fails as the system's do then.
    std::atomic<bool> invalidated = false;
    const ComPtr<FakeAudioSession> session = makeFake<FakeAudioSession>();
    // Set while another program holds the device for itself: no stream can be made then.
    std::shared_ptr<std::atomic<bool>> deviceHeld = std::make_shared<std::atomic<bool>>(false);

    // Taken away as the system does it: calls fail from now on, and with a reason the session's
    // listeners are told.
    void takeAway(std::optional<AudioSessionDisconnectReason> reason) {
        invalidated = true;
        if (reason)
            session->disconnect(*reason);
    }

    // Hears up to `frames` of what is queued, while the stream runs; how many it heard.
    std::uint32_t hear(std::uint32_t frames) {
        const std::lock_guard lock(mutex_);
        if (!running_)
            return 0;
        frames = std::min(frames, queued());
        heard_ += frames;
        return frames;
    }
    // Everything released into the buffer since the stream was made, flushed or not.
    std::vector<std::byte> received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    bool running() const {
        const std::lock_guard lock(mutex_);
        return running_;
    }
    WAVEFORMATEX format() const {
        const std::lock_guard lock(mutex_);
        return format_;
    }

    HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE mode, DWORD, REFERENCE_TIME duration,
                                         REFERENCE_TIME, const WAVEFORMATEX* format,
                                         LPCGUID) override {
        if (invalidated)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (*deviceHeld)
            return AUDCLNT_E_DEVICE_IN_USE;
        const std::lock_guard lock(mutex_);
        if (initialized_)
            return AUDCLNT_E_ALREADY_INITIALIZED;
        if (mode != AUDCLNT_SHAREMODE_SHARED || format == nullptr || format->nBlockAlign == 0)
            return E_INVALIDARG;
        format_ = *format;
        bufferFrames_ = std::uint32_t(duration * format->nSamplesPerSec / 10'000'000);
        initialized_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32* frames) override {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *frames = bufferFrames_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32* frames) override {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *frames = queued();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Start() override {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        if (running_)
            return AUDCLNT_E_NOT_STOPPED;
        running_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stop() override {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        const bool was = running_;
        running_ = false;
        return was ? S_OK : S_FALSE;
    }
    // Drops what is queued; the clock starts again at 0.
    HRESULT STDMETHODCALLTYPE Reset() override {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        if (running_)
            return AUDCLNT_E_NOT_STOPPED;
        written_ = 0;
        heard_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetService(REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*,
                                                WAVEFORMATEX**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return E_NOTIMPL; }

    // For the render client.
    HRESULT getBuffer(UINT32 frames, BYTE** data) {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        if (frames > bufferFrames_ - queued())
            return AUDCLNT_E_BUFFER_TOO_LARGE;
        staging_.assign(std::size_t(frames) * format_.nBlockAlign, std::byte{0});
        *data = reinterpret_cast<BYTE*>(staging_.data());
        return S_OK;
    }
    HRESULT releaseBuffer(UINT32 frames) {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        const std::size_t bytes = std::size_t(frames) * format_.nBlockAlign;
        if (bytes > staging_.size())
            return AUDCLNT_E_INVALID_SIZE;
        received_.insert(received_.end(), staging_.begin(),
                         staging_.begin() + std::ptrdiff_t(bytes));
        staging_.clear();
        written_ += frames;
        return S_OK;
    }
    // For the clock: it counts bytes, as many devices' do.
    HRESULT frequency(UINT64* perSecond) {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *perSecond = UINT64(format_.nAvgBytesPerSec);
        return S_OK;
    }
    HRESULT position(UINT64* at) {
        if (HRESULT refused = refusal(); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *at = heard_ * format_.nBlockAlign;
        return S_OK;
    }

private:
    HRESULT refusal() const {
        if (invalidated)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        return initialized_ ? S_OK : AUDCLNT_E_NOT_INITIALIZED;
    }
    std::uint32_t queued() const { return std::uint32_t(written_ - heard_); }

    mutable std::mutex mutex_;
    WAVEFORMATEX format_{};
    bool initialized_ = false;
    bool running_ = false;
    std::uint32_t bufferFrames_ = 0;
    std::uint64_t written_ = 0; // since the last reset
    std::uint64_t heard_ = 0;
    std::vector<std::byte> staging_;
    std::vector<std::byte> received_;
};

class FakeRenderClient final : public FakeCom<IAudioRenderClient> {
public:
    ComPtr<FakeAudioClient> client;

    HRESULT STDMETHODCALLTYPE GetBuffer(UINT32 frames, BYTE** data) override {
        return client->getBuffer(frames, data);
    }
    HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 frames, DWORD) override {
        return client->releaseBuffer(frames);
    }
};

class FakeAudioClock final : public FakeCom<IAudioClock> {
public:
    ComPtr<FakeAudioClient> client;

    HRESULT STDMETHODCALLTYPE GetFrequency(UINT64* perSecond) override {
        return client->frequency(perSecond);
    }
    HRESULT STDMETHODCALLTYPE GetPosition(UINT64* at, UINT64* counter) override {
        if (counter != nullptr)
            *counter = 0;
        return client->position(at);
    }
    HRESULT STDMETHODCALLTYPE GetCharacteristics(DWORD*) override { return E_NOTIMPL; }
};

// The services hold their stream, not the other way round: no cycle.
inline HRESULT STDMETHODCALLTYPE FakeAudioClient::GetService(REFIID iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (HRESULT refused = refusal(); FAILED(refused))
        return refused;
    if (iid == __uuidof(IAudioRenderClient)) {
        ComPtr<FakeRenderClient> render = makeFake<FakeRenderClient>();
        render->client = this;
        return render->QueryInterface(iid, object);
    }
    if (iid == __uuidof(IAudioClock)) {
        ComPtr<FakeAudioClock> clock = makeFake<FakeAudioClock>();
        clock->client = this;
        return clock->QueryInterface(iid, object);
    }
    if (iid == __uuidof(IAudioSessionControl))
        return session->QueryInterface(iid, object);
    return E_NOINTERFACE;
}

class FakeDevice final : public FakeCom<IMMDevice> {
public:
    std::wstring id;
    // Null: a device without a volume control.
    ComPtr<FakeEndpointVolume> volume;
    std::atomic<DWORD> state = DEVICE_STATE_ACTIVE;

    // The streams opened on the device, oldest first.
    std::vector<ComPtr<FakeAudioClient>> streams() const {
        const std::lock_guard lock(mutex_);
        return streams_;
    }
    // Another program takes the device for itself (exclusive mode): the streams on it are
    // taken away, and no other can be made until it lets go.
    void holdElsewhere() {
        *held_ = true;
        for (const auto& stream : streams())
            stream->takeAway(DisconnectReasonExclusiveModeOverride);
    }
    void letGo() { *held_ = false; }
    // Unplugged: its volume and streams stop working.
    void unplug() {
        state = DEVICE_STATE_UNPLUGGED;
        if (volume)
            volume->invalidated = true;
        for (const auto& stream : streams())
            stream->invalidated = true;
    }

    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (state != DEVICE_STATE_ACTIVE)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (iid == __uuidof(IAudioClient)) {
            ComPtr<FakeAudioClient> stream = makeFake<FakeAudioClient>();
            stream->deviceHeld = held_;
            {
                const std::lock_guard lock(mutex_);
                streams_.push_back(stream);
            }
            return stream->QueryInterface(iid, object);
        }
        if (iid != __uuidof(IAudioEndpointVolume) || !volume)
            return E_NOINTERFACE;
        return volume->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* text) override {
        const std::size_t bytes = (id.size() + 1) * sizeof(wchar_t);
        *text = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (*text == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(*text, id.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* now) override {
        *now = state;
        return S_OK;
    }

private:
    mutable std::mutex mutex_;
    std::vector<ComPtr<FakeAudioClient>> streams_;
    const std::shared_ptr<std::atomic<bool>> held_ = std::make_shared<std::atomic<bool>>(false);
};

// A device without a volume control.
inline ComPtr<FakeDevice> makeDevice(const std::wstring& id) {
    ComPtr<FakeDevice> device = makeFake<FakeDevice>();
    device->id = id;
    return device;
}

inline ComPtr<FakeDevice> makeDevice(const std::wstring& id, std::vector<float> channels) {
    ComPtr<FakeDevice> device = makeFake<FakeDevice>();
    device->id = id;
    device->volume = makeFake<FakeEndpointVolume>();
    device->volume->setChannels(std::move(channels));
    return device;
}

class FakeEnumerator final : public FakeCom<IMMDeviceEnumerator> {
public:
    // How a device that went away is told of.
    enum class Gone { stateChanged, removed };

    // Makes device the default (null: none), telling of it for every role as the system does.
    void setDefault(const ComPtr<FakeDevice>& device) {
        for (ERole role : {eConsole, eMultimedia, eCommunications})
            setDefaultFor(eRender, role, device);
    }
    // Makes device the default of one direction and role only, telling of that.
    void setDefaultFor(EDataFlow flow, ERole role, const ComPtr<FakeDevice>& device,
                       bool announce = true) {
        {
            const std::lock_guard lock(mutex_);
            (flow == eCapture ? capture_ : render_[role]) = device;
        }
        if (!announce)
            return;
        const std::wstring id = device ? device->id : std::wstring();
        const LPCWSTR text = device ? id.c_str() : nullptr;
        tell([=](IMMNotificationClient* client) {
            client->OnDefaultDeviceChanged(flow, role, text);
        });
    }
    // The default device is unplugged: its volume stops working, and no device is left.
    void unplugDefault() { unplug(defaultDevice(), nullptr); }
    // The device goes away, told as `how`; `next` takes its place as the default for every role
    // it had, told of too unless `tellDefault` is false.
    void unplug(const ComPtr<FakeDevice>& device, const ComPtr<FakeDevice>& next,
                Gone how = Gone::stateChanged, bool tellDefault = true) {
        device->unplug();
        const std::wstring id = device->id;
        tell([&id, how](IMMNotificationClient* client) {
            if (how == Gone::stateChanged)
                client->OnDeviceStateChanged(id.c_str(), DEVICE_STATE_UNPLUGGED);
            else
                client->OnDeviceRemoved(id.c_str());
        });
        for (ERole role : {eConsole, eMultimedia, eCommunications}) {
            bool wasDefault = false;
            {
                const std::lock_guard lock(mutex_);
                wasDefault = render_[role].Get() == device.Get();
            }
            if (wasDefault)
                setDefaultFor(eRender, role, next, tellDefault);
        }
    }
    // The same device plugged in again: a volume of its own, as a new one.
    void plugBack(const ComPtr<FakeDevice>& device, std::vector<float> channels) {
        device->volume = makeFake<FakeEndpointVolume>();
        device->volume->setChannels(std::move(channels));
        device->state = DEVICE_STATE_ACTIVE;
        const std::wstring id = device->id;
        tell([&id](IMMNotificationClient* client) {
            client->OnDeviceStateChanged(id.c_str(), DEVICE_STATE_ACTIVE);
        });
        setDefault(device);
    }
    int clients() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(clients_.size());
    }
    // The listeners registered now, held as the system holds them while it tells them news.
    std::vector<ComPtr<IMMNotificationClient>> listeners() const {
        const std::lock_guard lock(mutex_);
        return clients_;
    }

    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role,
                                                      IMMDevice** device) override {
        if (device == nullptr)
            return E_POINTER;
        *device = nullptr;
        if (role < eConsole || role > eCommunications)
            return E_INVALIDARG;
        const std::lock_guard lock(mutex_);
        ComPtr<FakeDevice> found;
        if (flow == eCapture)
            found = capture_;
        else if (flow == eRender)
            found = render_[role];
        if (!found)
            return notFound;
        return found->QueryInterface(__uuidof(IMMDevice), reinterpret_cast<void**>(device));
    }
    HRESULT STDMETHODCALLTYPE
    RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        if (client == nullptr)
            return E_POINTER;
        const std::lock_guard lock(mutex_);
        clients_.emplace_back(client);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        const std::lock_guard lock(mutex_);
        for (auto it = clients_.begin(); it != clients_.end(); ++it)
            if (it->Get() == client) {
                clients_.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }

private:
    template <typename News> void tell(News news) {
        std::vector<ComPtr<IMMNotificationClient>> clients;
        {
            const std::lock_guard lock(mutex_);
            clients = clients_;
        }
        onOtherThread([&] {
            for (const auto& client : clients)
                news(client.Get());
        });
    }

    ComPtr<FakeDevice> defaultDevice() const {
        const std::lock_guard lock(mutex_);
        return render_[eConsole];
    }

    mutable std::mutex mutex_;
    ComPtr<FakeDevice> render_[3]; // by role
    ComPtr<FakeDevice> capture_;
    std::vector<ComPtr<IMMNotificationClient>> clients_;
};

// Hands an adapter the fake enumerator in place of the system's.
inline DeviceEnumeratorFactory handOver(const ComPtr<FakeEnumerator>& fake) {
    ComPtr<IMMDeviceEnumerator> given = fake;
    return [given](ComPtr<IMMDeviceEnumerator>& made) {
        made = given;
        return S_OK;
    };
}

} // namespace sonavek::test
