#include "fake_endpoint.h"
#include "platform/mixer/endpoint_mixer.h"
#include "volume/volume_math.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace sonavek;
using namespace sonavek::test;

Q_DECLARE_METATYPE(std::vector<float>)

namespace {

constexpr qint32 fullLevel = 65535;

// The system's devices as the test sets them up, and a mixer opened on them.
struct System {
    ComPtr<FakeEnumerator> enumerator = makeFake<FakeEnumerator>();
    std::unique_ptr<EndpointMixer> mixer;
    MixerControl control;

    explicit System(const ComPtr<FakeDevice>& defaultDevice) {
        if (defaultDevice)
            enumerator->setDefault(defaultDevice);
        mixer = std::make_unique<EndpointMixer>(handOver(enumerator));
    }
    // Opened, with the speaker volume found.
    bool ready() { return mixer->open() && mixer->findSpeakerVolume(control); }
};

bool sameChannels(const std::vector<float>& actual, const std::vector<float>& expected) {
    if (actual.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::fabs(actual[i] - expected[i]) > 1e-6f)
            return false;
    return true;
}

QString describe(const std::vector<float>& channels) {
    QStringList parts;
    for (float v : channels)
        parts << QString::number(v, 'g', 9);
    return parts.join(QStringLiteral(", "));
}

#define COMPARE_CHANNELS(actual, expected)                                                         \
    QVERIFY2(sameChannels(actual, expected),                                                       \
             qPrintable(describe(actual) + QStringLiteral(" instead of ") + describe(expected)))

float scalar(quint32 level) {
    return static_cast<float>(level) / fullLevel;
}

// The percent this program's slider shows for a level.
int sliderShows(quint32 level) {
    return *positionFromLevel(static_cast<qint32>(level), 100, fullLevel);
}

// The percent Windows' own volume slider shows for a master scalar: rounded. Other readers of
// the scalar cut the fraction off (0.22 has been seen shown as 21), so a level is written as a
// scalar that shows the same either way.
int windowsShows(float master) {
    return static_cast<int>(std::lround(static_cast<double>(master) * 100));
}
int windowsShowsCutOff(float master) {
    return static_cast<int>(std::floor(static_cast<double>(master) * 100));
}

} // namespace

class TestEndpointMixer : public QObject {
    Q_OBJECT

private slots:
    // The endpoint's master scalar, 0 to 1 (the loudest channel's), on the level scale of 0 to
    // 65535: the nearest level that this program's slider shows as the percent Windows' own
    // slider shows.
    void readsTheMasterLevel_data() {
        QTest::addColumn<std::vector<float>>("channels");
        QTest::addColumn<quint32>("level");

        QTest::newRow("silent") << std::vector<float>{0.0f, 0.0f} << 0u;
        QTest::newRow("lowest step") << std::vector<float>{scalar(1), scalar(1)} << 1u;
        QTest::newRow("just under half")
            << std::vector<float>{scalar(32767), scalar(32767)} << 32767u;
        QTest::newRow("full") << std::vector<float>{1.0f, 1.0f} << 65535u;
        QTest::newRow("half: 32767.5 rounds up") << std::vector<float>{0.5f, 0.5f} << 32768u;
        // 0.0000069 x 65535 = 0.45, 0.0000077 x 65535 = 0.50.
        QTest::newRow("under half a step") << std::vector<float>{0.0000069f} << 0u;
        QTest::newRow("over half a step") << std::vector<float>{0.0000077f} << 1u;
        QTest::newRow("the louder of two") << std::vector<float>{0.2f, 0.6f} << 39321u;
        // 0.9 is a hair under as a float: 58981.498.
        QTest::newRow("the louder, first of six")
            << std::vector<float>{0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f} << 58981u;
        // Where Windows' own slider puts the scalar, a whole percent.
        QTest::newRow("Windows at 1") << std::vector<float>{0.01f, 0.01f} << 655u;
        QTest::newRow("Windows at 45") << std::vector<float>{0.45f, 0.45f} << 29491u;
        QTest::newRow("Windows at 46") << std::vector<float>{0.46f, 0.46f} << 30146u;
        QTest::newRow("Windows at 99") << std::vector<float>{0.99f, 0.99f} << 64880u;
        // 0.455 is 29818.4 levels, which this slider shows as 45: the next level shows 46.
        QTest::newRow("45.5 %, shown as 46") << std::vector<float>{0.455f, 0.455f} << 29819u;
        QTest::newRow("a hair under 45.5 %, shown as 45")
            << std::vector<float>{0.45499998f, 0.45499998f} << 29818u;
        // 12.5 % exactly: half away from zero, 13; 8191.9 levels, to the nearest, 8192 (12.5002).
        QTest::newRow("12.5 %, shown as 13") << std::vector<float>{0.125f} << 8192u;
    }
    void readsTheMasterLevel() {
        QFETCH(std::vector<float>, channels);
        QFETCH(quint32, level);
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", channels);
        System system(speakers);
        QVERIFY(system.ready());
        QCOMPARE(system.control.maximum, fullLevel);

        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(level));
        QCOMPARE(sliderShows(level), windowsShows(speakers->volume->master()));
    }

    // A level written shows on Windows' own slider as on this program's: the level's share of
    // 65535, raised to the percent the level shows where it falls short. Read back, it shows
    // the same again.
    void writtenLevelsShowTheSamePercent_data() {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<int>("percent"); // shown on both sliders

        QTest::newRow("0: silence") << 0u << 0;
        QTest::newRow("1 %: 655, 0.9995 %") << 655u << 1;
        QTest::newRow("10 %: 6554") << 6554u << 10;
        QTest::newRow("30 %: 19660, 29.9992 %") << 19660u << 30;
        QTest::newRow("45 %: 29491") << 29491u << 45;
        QTest::newRow("46 %: 30146, 45.9998 %") << 30146u << 46;
        QTest::newRow("50 %: 32768") << 32768u << 50;
        QTest::newRow("99 %: 64880, 99.0005 %") << 64880u << 99;
        QTest::newRow("100 %: 65535") << 65535u << 100;
        QTest::newRow("past full") << 70000u << 100;
        QTest::newRow("between steps: 30000, 45.78 %") << 30000u << 46;
        QTest::newRow("between steps: 328, 0.5005 %") << 328u << 1;
        QTest::newRow("between steps: 327, 0.4990 %") << 327u << 0;
    }
    void writtenLevelsShowTheSamePercent() {
        QFETCH(quint32, level);
        QFETCH(int, percent);
        QCOMPARE(sliderShows(std::min<quint32>(level, fullLevel)), percent);
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.7f, 0.7f});
        System system(speakers);
        QVERIFY(system.ready());

        QVERIFY(system.mixer->writeLevel(system.control, level));

        const float master = speakers->volume->master();
        QCOMPARE(windowsShows(master), percent);
        QCOMPARE(windowsShowsCutOff(master), percent);
        const std::optional<quint32> read = system.mixer->readLevel(system.control);
        QVERIFY(read);
        QCOMPARE(sliderShows(*read), percent);
        // The ends are the ends: silence is silence, full is full.
        if (level == 0)
            QCOMPARE(master, 0.0f);
        if (level >= fullLevel)
            QCOMPARE(master, 1.0f);
    }

    // The master level is written in one call, as Windows' own slider sets it; the system's
    // loudest channel takes it and the others keep their share.
    void writesKeepTheBalance_data() {
        QTest::addColumn<std::vector<float>>("before");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<std::vector<float>>("after");

        const std::vector<float> uneven{0.2f, 0.8f};
        QTest::newRow("silent") << uneven << 0u << std::vector<float>{0.0f, 0.0f};
        QTest::newRow("50 %") << uneven << 32768u
                              << std::vector<float>{scalar(32768) / 4, scalar(32768)};
        QTest::newRow("full") << uneven << 65535u << std::vector<float>{0.25f, 1.0f};
        QTest::newRow("past full stops at full")
            << uneven << 70000u << std::vector<float>{0.25f, 1.0f};
        QTest::newRow("louder on the left")
            << std::vector<float>{0.6f, 0.3f} << 65535u << std::vector<float>{1.0f, 0.5f};
        QTest::newRow("equal channels stay equal")
            << std::vector<float>{0.3f, 0.3f} << 32768u
            << std::vector<float>{scalar(32768), scalar(32768)};
        QTest::newRow("from silence, equal") << std::vector<float>{0.0f, 0.0f} << 32768u
                                             << std::vector<float>{scalar(32768), scalar(32768)};
        QTest::newRow("six channels")
            << std::vector<float>{0.8f, 0.8f, 0.4f, 0.4f, 0.2f, 0.8f} << 65535u
            << std::vector<float>{1.0f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f};
    }
    void writesKeepTheBalance() {
        QFETCH(std::vector<float>, before);
        QFETCH(quint32, level);
        QFETCH(std::vector<float>, after);
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", before);
        System system(speakers);
        QVERIFY(system.ready());

        QVERIFY(system.mixer->writeLevel(system.control, level));

        QCOMPARE(speakers->volume->writes(),
                 std::vector<std::string>{"SetMasterVolumeLevelScalar"});
        COMPARE_CHANNELS(speakers->volume->channels(), after);
        QCOMPARE(system.mixer->readLevel(system.control),
                 std::optional<quint32>(std::min(level, 65535u)));
    }

    // Mute writes level 0 and un-mute the old level: silence has no balance of its own, and
    // the one from before it comes back, whether this mixer or someone else made the silence;
    // many writes in a row leave it as it was, none of them taken for a change made elsewhere.
    void balanceSurvivesSilenceAndManyWrites() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.6f, 0.2f});
        System system(speakers);
        QVERIFY(system.ready());
        QSignalSpy changes(system.mixer.get(), &Mixer::levelChanged);
        const float share = 0.2f / 0.6f;

        QVERIFY(system.mixer->writeLevel(system.control, 0));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.0f, 0.0f}));
        QVERIFY(system.mixer->writeLevel(system.control, 39321));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.6f, 0.2f}));
        for (quint32 level = 1; level <= 60; ++level) {
            QVERIFY(system.mixer->writeLevel(system.control, level * 37));
            // The fakes send their news before a write returns: it is in by now.
            QCoreApplication::processEvents();
        }
        QVERIFY(system.mixer->writeLevel(system.control, 65535));
        QCOMPARE(speakers->volume->channels(), (std::vector<float>{1.0f, share}));

        QCOMPARE(changes.size(), 0);

        speakers->volume->changeMasterElsewhere(0.0f);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 0u);
        QVERIFY(system.mixer->writeLevel(system.control, 32768));
        COMPARE_CHANNELS(speakers->volume->channels(),
                         (std::vector<float>{scalar(32768), scalar(32768) * share}));
    }

    // Changes made elsewhere are reported once each, with the level they leave; the mixer's
    // own writes are not.
    void reportsChangesMadeElsewhereOnly() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.5f, 0.5f});
        System system(speakers);
        QVERIFY(system.ready());
        QSignalSpy changes(system.mixer.get(), &Mixer::levelChanged);

        // The fakes send their news before a call returns, so after processEvents() every
        // piece of news is handled.
        for (quint32 level : {0u, 1000u, 30000u}) {
            QVERIFY(system.mixer->writeLevel(system.control, level));
            QCoreApplication::processEvents();
        }
        QCOMPARE(changes.size(), 0);
        // Two channels set one by one: two pieces of news, one change.
        speakers->volume->changeElsewhere({0.2f, 0.4f});
        QTRY_COMPARE(changes.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 26214u); // 0.4 x 65535 = 26214.0

        QVERIFY(system.mixer->writeLevel(system.control, 65535));
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 0);
        speakers->volume->changeElsewhere({0.15f, 0.15f});
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 9830u); // 0.15 x 65535 = 9830.25
        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(9830));
        // Windows' own slider, at 46.
        speakers->volume->changeMasterElsewhere(0.46f);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 30146u);
    }

    // A new default device (headphones plugged in) is reported with its level, and from then
    // on the mixer acts on it and hears only its news.
    void followsTheDefaultDevice() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.5f, 0.5f});
        const ComPtr<FakeDevice> headphones = makeDevice(L"headphones", {0.2f, 0.4f});
        System system(speakers);
        QVERIFY(system.ready());
        QSignalSpy changes(system.mixer.get(), &Mixer::levelChanged);
        QSignalSpy availability(system.mixer.get(), &Mixer::availableChanged);

        system.enumerator->setDefault(headphones);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 26214u);
        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(26214));
        QVERIFY(system.mixer->writeLevel(system.control, 65535));
        COMPARE_CHANNELS(headphones->volume->channels(), (std::vector<float>{0.5f, 1.0f}));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.5f, 0.5f}));

        speakers->volume->changeElsewhere({0.9f, 0.9f});
        headphones->volume->changeElsewhere({0.15f, 0.15f});
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 9830u);

        system.enumerator->setDefault(speakers);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 58981u);
        QVERIFY(system.mixer->writeLevel(system.control, 0));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.0f, 0.0f}));
        COMPARE_CHANNELS(headphones->volume->channels(), (std::vector<float>{0.15f, 0.15f}));
        QCOMPARE(availability.size(), 0);
    }

    // With the last device unplugged nothing can be read or written; it is reported gone, and
    // back once it is plugged in again, with the volume it comes with.
    void comesBackWithTheDevice() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.5f, 0.5f});
        System system(speakers);
        QVERIFY(system.ready());
        QSignalSpy changes(system.mixer.get(), &Mixer::levelChanged);
        QSignalSpy availability(system.mixer.get(), &Mixer::availableChanged);

        system.enumerator->unplugDefault();
        QTRY_COMPARE(availability.size(), 1);
        QCOMPARE(availability.takeFirst().at(0).toBool(), false);
        QVERIFY(!system.mixer->readLevel(system.control));
        QVERIFY(!system.mixer->writeLevel(system.control, 1000));
        MixerControl control{7, 99};
        QVERIFY(!system.mixer->findSpeakerVolume(control));

        system.enumerator->plugBack(speakers, {0.3f, 0.6f});
        QTRY_COMPARE(availability.size(), 1);
        QCOMPARE(availability.takeFirst().at(0).toBool(), true);
        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(39321));
        QVERIFY(system.mixer->writeLevel(system.control, 65535));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.5f, 1.0f}));
        speakers->volume->changeElsewhere({0.15f, 0.15f});
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 9830u);
        QCOMPARE(availability.size(), 0);
    }

    // What the logic turns into its messages: no output device, and a device whose volume
    // cannot be had; the control then keeps its fields. Wine's endpoint answers its channel
    // calls and any write with "not implemented", and every read of its master level with
    // full volume.
    void answersWhatTheDeviceLacks() {
        {
            System system(nullptr);
            QVERIFY(!system.mixer->open());
            MixerControl control{7, 99};
            QVERIFY(!system.mixer->findSpeakerVolume(control));
            QCOMPARE(control.controlId, 7u);
            QCOMPARE(control.maximum, 99);
            QVERIFY(!system.mixer->readLevel(control));
            QVERIFY(!system.mixer->writeLevel(control, 1000));
        }
        for (const char* lack : {"no volume", "volume not implemented", "as wine's: no channels"}) {
            const ComPtr<FakeDevice> device = makeDevice(L"speakers", {0.5f, 0.5f});
            if (QByteArray(lack) == "no volume")
                device->volume.Reset();
            else if (QByteArray(lack) == "volume not implemented")
                device->volume->readable = false;
            else
                device->volume->hasChannels = false;
            System system(device);
            QVERIFY2(system.mixer->open(), lack);
            MixerControl control{7, 99};
            QVERIFY2(!system.mixer->findSpeakerVolume(control), lack);
            QCOMPARE(control.controlId, 7u);
            QCOMPARE(control.maximum, 99);
            QVERIFY2(!system.mixer->readLevel(control), lack);
            QVERIFY2(!system.mixer->writeLevel(control, 1000), lack);
        }
    }

    // A write the device refuses is a failure, never a success.
    void reportsAFailedWrite() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.5f, 0.5f});
        System system(speakers);
        QVERIFY(system.ready());
        speakers->volume->writable = false;
        QVERIFY(!system.mixer->writeLevel(system.control, 1000));
        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(32768));
    }

    // The mixer leaves the system as it found it: nothing registered, nothing held, and news
    // on its way when it goes is dropped with it.
    void letsGoOfEverything() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.5f, 0.5f});
        const ComPtr<FakeDevice> headphones = makeDevice(L"headphones", {0.2f, 0.4f});
        System system(speakers);
        QVERIFY(system.ready());
        QCOMPARE(system.enumerator->clients(), 1);
        QCOMPARE(speakers->volume->callbacks(), 1);

        // Opened again: one of each still.
        QVERIFY(system.ready());
        QCOMPARE(system.enumerator->clients(), 1);
        QCOMPARE(speakers->volume->callbacks(), 1);

        system.enumerator->setDefault(headphones);
        QTRY_COMPARE(headphones->volume->callbacks(), 1);
        QCOMPARE(speakers->volume->callbacks(), 0);

        headphones->volume->changeElsewhere({0.9f, 0.9f});
        system.enumerator->setDefault(speakers);
        system.mixer.reset();
        QCoreApplication::processEvents();
        QCOMPARE(system.enumerator->clients(), 0);
        QCOMPARE(speakers->volume->callbacks(), 0);
        QCOMPARE(headphones->volume->callbacks(), 0);
        system.enumerator->setDefault(nullptr);
        QCOMPARE(speakers->references(), 1u);
        QCOMPARE(headphones->references(), 1u);
        QCOMPARE(speakers->volume->references(), 1u);
        QCOMPARE(headphones->volume->references(), 1u);
    }
};

QTEST_GUILESS_MAIN(TestEndpointMixer)
#include "test_endpoint_mixer.moc"
