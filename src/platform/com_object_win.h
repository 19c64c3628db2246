#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <atomic>
#include <functional>
#include <mmdeviceapi.h>
#include <string>
#include <tuple>
#include <wrl/client.h>

namespace sonavek {

// The reference counting and interface lookup every COM object of ours needs: the adapters'
// listeners for the system's notifications and the tests' stand-ins for the system's devices.
// Made with a count of 1, which adopt() takes over; IUnknown is answered by the first
// interface.
template <typename... Interfaces> class ComObject : public Interfaces... {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        *object = nullptr;
        if (iid == __uuidof(IUnknown))
            *object = static_cast<First*>(this);
        else
            ((iid == __uuidof(Interfaces) ? (*object = static_cast<Interfaces*>(this), true)
                                          : false) ||
             ...);
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG references() const { return references_; }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// Takes over a new COM object's first reference. Not ComPtr::Attach: MinGW's adds one.
template <typename T> Microsoft::WRL::ComPtr<T> adopt(T* object) {
    Microsoft::WRL::ComPtr<T> owner;
    *owner.GetAddressOf() = object;
    return owner;
}

// Makes the device enumerator an adapter works with: the system's, or a test's stand-in.
using DeviceEnumeratorFactory =
    std::function<HRESULT(Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& enumerator)>;

// The system's device enumerator, on a thread where COM is set up.
inline HRESULT createDeviceEnumerator(Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& enumerator) {
    return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                            IID_PPV_ARGS(&enumerator));
}

// An audio device's id, the name the system's notifications give it by; empty when unknown.
inline std::wstring deviceIdOf(IMMDevice* device) {
    LPWSTR id = nullptr;
    std::wstring copy;
    if (SUCCEEDED(device->GetId(&id)) && id != nullptr)
        copy = id;
    CoTaskMemFree(id);
    return copy;
}

} // namespace sonavek
