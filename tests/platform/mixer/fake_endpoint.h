/*
 * Stands in for the system's audio endpoint objects in tests. The enumerator holds the default
 * device and its notification clients, a device hands out its endpoint volume through Activate,
 * and the volume keeps channel scalars and the callbacks registered on it. makeFake hands each new
 * object's first reference to a ComPtr, and references() lets a test check that nothing is left
 * held. setDefault, unplugDefault, plugBack, changeElsewhere and channel writes send news to a
 * copy of the listeners on a new thread and wait for it, so every listener has been called before
 * the call returns.
 */
#pragma once

// Fakes of Windows' audio devices as the mixer sees them: the device enumerator, a device and
// its endpoint volume, each a plain COM object with its own reference count. Like the system,
// they send their news on threads of their own.

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
// After windows.h, which they need.
#include <audioclient.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

namespace sonavek::test {

using Microsoft::WRL::ComPtr;

// One COM interface with a reference count; made with a count of 1, taken over by makeFake.
template <typename Interface> class FakeCom : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count comes from the decrement itself, because once the object is deleted its member can
    // no longer be read.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        // Only IUnknown and the one faked interface are answered, and anything else leaves the out
        // pointer null.
        if (iid != __uuidof(IUnknown) && iid != __uuidof(Interface)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        // The caller gets a reference of its own, which it must release.
        AddRef();
        return S_OK;
    }
    ULONG references() const { return references_; }

protected:
    // Protected, so only Release can delete, and through the virtual destructor the whole derived
    // fake goes.
    virtual ~FakeCom() = default;

private:
    std::atomic<ULONG> references_{1};
};

// The raw pointer is written straight into the ComPtr, so the starting count of 1 becomes the
// ComPtr's reference and references() reads 1 afterwards.
template <typename T> ComPtr<T> makeFake() {
    // Not ComPtr::Attach: MinGW's adds a reference.
    ComPtr<T> fake;
    *fake.GetAddressOf() = new T;
    return fake;
}

// Runs news on a thread of its own, as the system does, and waits for it.
template <typename News> void onOtherThread(News news) {
    // Joined, so the caller waits until every listener has been called, and anything captured by
    // reference stays alive meanwhile.
    std::thread(news).join();
}

// The system's own words for "there is no such device".
inline const HRESULT notFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

class FakeEndpointVolume final : public FakeCom<IAudioEndpointVolume> {
public:
    // What the fake answers: channels that can be read (wine's cannot: not implemented), that
    // can be written, and whether the device is gone, which leaves every call failing.
    bool readable = true;
    bool writable = true;
    // Atomic, so it can be set while calls from other threads read it.
    std::atomic<bool> invalidated = false;

    // Replaces the channels without sending any news.
    void setChannels(std::vector<float> channels) {
        const std::lock_guard lock(mutex_);
        channels_ = std::move(channels);
    }
    std::vector<float> channels() const {
        const std::lock_guard lock(mutex_);
        return channels_;
    }
    // Someone else sets the channels one by one, each telling of itself as the system does.
    void changeElsewhere(const std::vector<float>& channels) {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            {
                const std::lock_guard lock(mutex_);
                channels_.at(i) = channels[i];
            }
            notify(GUID_NULL);
        }
    }
    int callbacks() const {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(callbacks_.size());
    }

    // Holds a reference to the callback until it is unregistered. A callback registered twice is
    // stored twice.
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
        // Only the first matching entry is removed, and a callback that was never registered gets
        // E_INVALIDARG.
        for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it)
            if (it->Get() == callback) {
                callbacks_.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override {
        // An invalidated device fails before readable is looked at.
        if (HRESULT refused = refusal(readable); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        *count = static_cast<UINT>(channels_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT channel, float* level) override {
        if (HRESULT refused = refusal(readable); FAILED(refused))
            return refused;
        const std::lock_guard lock(mutex_);
        if (channel >= channels_.size())
            return E_INVALIDARG;
        *level = channels_[channel];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT channel, float level,
                                                          LPCGUID context) override {
        if (HRESULT refused = refusal(writable); FAILED(refused))
            return refused;
        // The range check comes before the lock, and the channel check happens under it. A failed
        // call changes nothing and sends no news.
        if (level < 0.0f || level > 1.0f)
            return E_INVALIDARG;
        {
            const std::lock_guard lock(mutex_);
            if (channel >= channels_.size())
                return E_INVALIDARG;
            channels_[channel] = level;
        }
        // A null context reaches listeners as GUID_NULL, just as changes made elsewhere do.
        notify(context != nullptr ? *context : GUID_NULL);
        return S_OK;
    }
    // The mixer has no use for the rest.
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float, LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float*) override { return E_NOTIMPL; }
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
        // The device being gone outranks readable and writable: AUDCLNT_E_DEVICE_INVALIDATED,
        // otherwise S_OK or E_NOTIMPL.
        if (invalidated)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        return allowed ? S_OK : E_NOTIMPL;
    }

    // Tells every listener of the channels as they are now.
    void notify(const GUID& context) {
        std::vector<ComPtr<IAudioEndpointVolumeCallback>> listeners;
        std::vector<BYTE> buffer;
        {
            const std::lock_guard lock(mutex_);
            // Listeners are copied under the lock and called without it, so a listener may call
            // back into this volume.
            listeners = callbacks_;
            // The structure ends in a one-float array, so the buffer grows by count minus one
            // floats: six channels add five. With no channels it keeps the structure's own size.
            const std::size_t count = std::max<std::size_t>(channels_.size(), 1);
            buffer.resize(sizeof(AUDIO_VOLUME_NOTIFICATION_DATA) + (count - 1) * sizeof(float));
            auto* data = reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(buffer.data());
            data->guidEventContext = context;
            data->bMuted = FALSE;
            data->fMasterVolume = 0.0f;
            data->nChannels = static_cast<UINT>(channels_.size());
            for (std::size_t i = 0; i < channels_.size(); ++i) {
                data->afChannelVolumes[i] = channels_[i];
                // Master is the loudest channel: {0.2, 0.8} gives 0.8. With no channels it stays
                // 0.
                data->fMasterVolume = std::max(data->fMasterVolume, channels_[i]);
            }
        }
        // The buffer outlives the thread because onOtherThread joins before notify returns.
        auto* data = reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(buffer.data());
        onOtherThread([&] {
            for (const auto& listener : listeners)
                listener->OnNotify(data);
        });
    }

    // Mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    std::vector<float> channels_;
    std::vector<ComPtr<IAudioEndpointVolumeCallback>> callbacks_;
};

class FakeDevice final : public FakeCom<IMMDevice> {
public:
    std::wstring id;
    // Null: a device without a volume control.
    ComPtr<FakeEndpointVolume> volume;
    // Set to DEVICE_STATE_UNPLUGGED by unplugDefault, and back to active by plugBack.
    DWORD state = DEVICE_STATE_ACTIVE;

    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // A device that is not active fails before the interface is looked at.
        if (state != DEVICE_STATE_ACTIVE)
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (iid != __uuidof(IAudioEndpointVolume) || !volume)
            return E_NOINTERFACE;
        // Goes through the volume's QueryInterface, which adds the caller's reference.
        return volume->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* text) override {
        // Includes the terminating null: "speakers" takes nine wchar_t. The caller frees the text
        // with CoTaskMemFree.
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
};

// A fresh volume with channels set, and no news sent, since nothing is registered on it yet.
inline ComPtr<FakeDevice> makeDevice(const std::wstring& id, std::vector<float> channels) {
    ComPtr<FakeDevice> device = makeFake<FakeDevice>();
    device->id = id;
    device->volume = makeFake<FakeEndpointVolume>();
    device->volume->setChannels(std::move(channels));
    return device;
}

class FakeEnumerator final : public FakeCom<IMMDeviceEnumerator> {
public:
    // Makes device the default (null: none), telling of it for every role as the system does.
    void setDefault(const ComPtr<FakeDevice>& device) {
        {
            const std::lock_guard lock(mutex_);
            default_ = device;
        }
        // The id is copied to a local so the pointer handed to clients stays valid until tell
        // returns. No device sends a null id.
        const std::wstring id = device ? device->id : std::wstring();
        const LPCWSTR text = device ? id.c_str() : nullptr;
        // Each client hears three calls, all for eRender, one per role.
        tell([text](IMMNotificationClient* client) {
            for (ERole role : {eConsole, eMultimedia, eCommunications})
                client->OnDefaultDeviceChanged(eRender, role, text);
        });
    }
    // The default device is unplugged: its volume stops working, and no device is left.
    void unplugDefault() {
        // Needs a default device that has a volume, as neither is checked.
        ComPtr<FakeDevice> device;
        {
            const std::lock_guard lock(mutex_);
            device = default_;
        }
        // Both are changed before the news, so a listener that reacts already finds the device
        // failing.
        device->state = DEVICE_STATE_UNPLUGGED;
        device->volume->invalidated = true;
        const std::wstring id = device->id;
        tell([&id](IMMNotificationClient* client) {
            client->OnDeviceStateChanged(id.c_str(), DEVICE_STATE_UNPLUGGED);
        });
        // Then there is no default, and clients hear of it with a null id for each role.
        setDefault(nullptr);
    }
    // The same device plugged in again: a volume of its own, as a new one.
    void plugBack(const ComPtr<FakeDevice>& device, std::vector<float> channels) {
        // The old volume is replaced, so callbacks registered on it stay with that object and not
        // with the new one.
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

    // The role is ignored. Capture flow, or no default device, gives notFound.
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole,
                                                      IMMDevice** device) override {
        if (device == nullptr)
            return E_POINTER;
        *device = nullptr;
        const std::lock_guard lock(mutex_);
        if (flow != eRender || !default_)
            return notFound;
        // Called under the lock so default_ cannot change in between, and it adds the caller's
        // reference.
        return default_->QueryInterface(__uuidof(IMMDevice), reinterpret_cast<void**>(device));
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
        // As for volume callbacks: the first match is removed, and an unknown client gets
        // E_INVALIDARG.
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
            // Copied under the lock and called without it, so a client may unregister while
            // handling news.
            clients = clients_;
        }
        onOtherThread([&] {
            for (const auto& client : clients)
                news(client.Get());
        });
    }

    mutable std::mutex mutex_;
    ComPtr<FakeDevice> default_;
    std::vector<ComPtr<IMMNotificationClient>> clients_;
};

} // namespace sonavek::test
