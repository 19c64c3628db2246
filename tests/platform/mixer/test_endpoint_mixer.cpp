#include "fake_endpoint.h"
#include "platform/mixer/endpoint_mixer.h"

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

} // namespace

class TestEndpointMixer : public QObject {
    Q_OBJECT

private slots:
    // The endpoint's scalar volume, 0 to 1, on the level scale of 0 to 65535: the loudest
    // channel, rounded to the nearest level.
    void readsTheLoudestChannelScaled_data() {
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
    }
    void readsTheLoudestChannelScaled() {
        QFETCH(std::vector<float>, channels);
        QFETCH(quint32, level);
        System system(makeDevice(L"speakers", channels));
        QVERIFY(system.ready());
        QCOMPARE(system.control.maximum, fullLevel);

        QCOMPARE(system.mixer->readLevel(system.control), std::optional<quint32>(level));
    }

    // The loudest channel takes the level; the others keep their share of it.
    void writesKeepTheBalance_data() {
        QTest::addColumn<std::vector<float>>("before");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<std::vector<float>>("after");

        const std::vector<float> uneven{0.2f, 0.8f};
        QTest::newRow("silent") << uneven << 0u << std::vector<float>{0.0f, 0.0f};
        QTest::newRow("lowest step")
            << uneven << 1u << std::vector<float>{scalar(1) / 4, scalar(1)};
        QTest::newRow("just under half")
            << uneven << 32767u << std::vector<float>{scalar(32767) / 4, scalar(32767)};
        QTest::newRow("full") << uneven << 65535u << std::vector<float>{0.25f, 1.0f};
        QTest::newRow("past full stops at full")
            << uneven << 70000u << std::vector<float>{0.25f, 1.0f};
        QTest::newRow("louder on the left")
            << std::vector<float>{0.6f, 0.3f} << 65535u << std::vector<float>{1.0f, 0.5f};
        QTest::newRow("equal channels stay equal")
            << std::vector<float>{0.3f, 0.3f} << 20000u
            << std::vector<float>{scalar(20000), scalar(20000)};
        QTest::newRow("from silence, equal") << std::vector<float>{0.0f, 0.0f} << 20000u
                                             << std::vector<float>{scalar(20000), scalar(20000)};
    }
    void writesKeepTheBalance() {
        QFETCH(std::vector<float>, before);
        QFETCH(quint32, level);
        QFETCH(std::vector<float>, after);
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", before);
        System system(speakers);
        QVERIFY(system.ready());

        QVERIFY(system.mixer->writeLevel(system.control, level));

        COMPARE_CHANNELS(speakers->volume->channels(), after);
        QCOMPARE(system.mixer->readLevel(system.control),
                 std::optional<quint32>(std::min(level, 65535u)));
    }

    // Silence has no balance of its own: the one from before it comes back, whether this
    // mixer or someone else made the silence; and many writes in a row leave it as it was,
    // none of them taken for a change made elsewhere.
    void balanceSurvivesSilenceAndManyWrites() {
        const ComPtr<FakeDevice> speakers = makeDevice(L"speakers", {0.6f, 0.2f});
        System system(speakers);
        QVERIFY(system.ready());
        QSignalSpy changes(system.mixer.get(), &Mixer::levelChanged);
        const float share = 0.2f / 0.6f;

        QVERIFY(system.mixer->writeLevel(system.control, 0));
        COMPARE_CHANNELS(speakers->volume->channels(), (std::vector<float>{0.0f, 0.0f}));
        for (quint32 level = 1; level <= 60; ++level) {
            QVERIFY(system.mixer->writeLevel(system.control, level * 37));
            // The fakes send their news before a write returns: it is in by now.
            QCoreApplication::processEvents();
        }
        QVERIFY(system.mixer->writeLevel(system.control, 65535));
        QCOMPARE(speakers->volume->channels(), (std::vector<float>{1.0f, share}));

        speakers->volume->changeElsewhere({0.0f, 0.0f});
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
    // calls with "not implemented".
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
        for (const char* lack : {"no volume", "channels not implemented"}) {
            const ComPtr<FakeDevice> device = makeDevice(L"speakers", {0.5f, 0.5f});
            if (QByteArray(lack) == "no volume")
                device->volume.Reset();
            else
                device->volume->readable = false;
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
