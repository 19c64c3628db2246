#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/endpoint_mixer.h"

#include <QTest>

using namespace sonavek;
using Microsoft::WRL::ComPtr;

namespace {

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The real default output device's volume, straight from the system.
ComPtr<IAudioEndpointVolume> defaultEndpointVolume() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    ComPtr<IAudioEndpointVolume> volume;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                IID_PPV_ARGS(&enumerator))) ||
        FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) ||
        FAILED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(volume.GetAddressOf()))))
        return nullptr;
    return volume;
}

} // namespace

// Against wine's own audio devices, which play into the test desktop's sound server. Wine's
// endpoint has a volume object whose channels answer "not implemented" and whose master
// volume cannot be set: to the program that is a device without a volume control.
class TestEndpointMixerOnWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!underWine())
            QSKIP("what wine's endpoint answers; Windows' own has a volume control");
        QVERIFY(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void cleanupTestCase() { CoUninitialize(); }

    // What the rest of these tests stand on, as wine answers.
    void wineHasNoWorkingVolume() {
        const ComPtr<IAudioEndpointVolume> volume = defaultEndpointVolume();
        QVERIFY(volume);
        UINT channels = 0;
        QCOMPARE(volume->GetChannelCount(&channels), E_NOTIMPL);
        float level = 0.0f;
        QCOMPARE(volume->GetChannelVolumeLevelScalar(0, &level), E_NOTIMPL);
        const GUID context{};
        QCOMPARE(volume->SetChannelVolumeLevelScalar(0, 0.5f, &context), E_NOTIMPL);
        QCOMPARE(volume->SetMasterVolumeLevelScalar(0.5f, &context), E_NOTIMPL);
    }

    // The mixer opens on the output device, and finds no volume control on it: the
    // control keeps its fields, and reads and writes fail rather than pretend.
    void theSystemMixerFindsNoVolumeControl() {
        const std::unique_ptr<Mixer> mixer = createSystemMixer();
        QVERIFY(mixer->open());
        MixerControl control{7, 99};
        QVERIFY(!mixer->findSpeakerVolume(control));
        QCOMPARE(control.controlId, 7u);
        QCOMPARE(control.maximum, 99);
        QVERIFY(!mixer->readLevel(control));
        QVERIFY(!mixer->writeLevel(control, 30000));
    }
};

QTEST_GUILESS_MAIN(TestEndpointMixerOnWine)
#include "test_endpoint_mixer_on_wine.moc"
