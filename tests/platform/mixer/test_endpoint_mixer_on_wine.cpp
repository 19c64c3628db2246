#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/endpoint_mixer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <cstring>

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
    if (FAILED(createDeviceEnumerator(enumerator)) ||
        FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) ||
        FAILED(device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(volume.GetAddressOf()))))
        return nullptr;
    return volume;
}

// The child's part in opensNoMixerWithoutAnyOutputDevice: says whether the mixer opens.
constexpr char openOnlyArgument[] = "--open-the-mixer-only";

int openTheMixerOnly() {
    const std::unique_ptr<Mixer> mixer = createSystemMixer();
    std::fputs(mixer->open() ? "opened\n" : "not opened\n", stdout);
    return 0;
}

// Runs this program's child part as a copy of its own with wine's audio drivers on or off;
// what it said. Wine takes the drivers to leave out from its registry, for the copy's name
// alone, so nothing else running in this wine loses them.
QString openInAChild(bool withAudioDrivers) {
    const QString name = QStringLiteral("sonavek_mixer_child_%1.exe").arg(GetCurrentProcessId());
    const QString copy = QDir::temp().filePath(name);
    QFile::remove(copy);
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return QStringLiteral("not copied");
    const std::wstring settings = L"Software\\Wine\\AppDefaults\\" + name.toStdWString();
    const auto cleanUp = qScopeGuard([&] {
        RegDeleteTreeW(HKEY_CURRENT_USER, settings.c_str());
        QFile::remove(copy);
    });
    if (!withAudioDrivers) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (settings + L"\\DllOverrides").c_str(), 0, nullptr,
                            0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return QStringLiteral("no registry key");
        // An empty value leaves the library out.
        for (const wchar_t* driver : {L"winepulse.drv", L"winealsa.drv", L"wineoss.drv"})
            RegSetValueExW(key, driver, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                           sizeof(wchar_t));
        RegCloseKey(key);
    }
    QProcess child;
    child.start(copy, {QString::fromLatin1(openOnlyArgument)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return QStringLiteral("failed: ") + child.errorString();
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

} // namespace

// Against wine's own audio devices, which play into the test desktop's sound server. Wine's
// endpoint has a volume object whose channels answer "not implemented", whose master volume
// reads as full and cannot be set: to the program that is a device without a volume control.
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
        // Its master level reads as full volume whatever the sound server's is: only the
        // channels tell that it has no volume control.
        QCOMPARE(volume->GetMasterVolumeLevelScalar(&level), S_OK);
        QCOMPARE(level, 1.0f);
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

    // Wine without its audio drivers has no device enumerator at all: the system has no
    // output device to open. Only a new program takes the drivers it is told to leave out.
    void opensNoMixerWithoutAnyOutputDevice() {
        QCOMPARE(openInAChild(true), QStringLiteral("opened"));
        QCOMPARE(openInAChild(false), QStringLiteral("not opened"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], openOnlyArgument) == 0)
        return openTheMixerOnly();
    TestEndpointMixerOnWine test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_endpoint_mixer_on_wine.moc"
