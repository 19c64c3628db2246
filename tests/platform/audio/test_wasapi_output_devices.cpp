// The Windows audio output when the default device changes or goes away, on fakes of the
// system's devices: wine never tells of a new default device, so this is where that path runs.
// The test plays the playback thread's part: it writes, looks at the output when woken, and
// moves each fake device's clock itself.
#include "fake_endpoint.h"
#include "platform/audio/wasapi_output.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <numeric>
#include <thread>

using namespace sonavek;
using namespace sonavek::audio;
using namespace sonavek::test;

namespace {

const PcmFormat kFormat{44100, 2};

// Frames numbered from `first`, each channel holding its number: what arrives where shows.
std::vector<std::byte> numbered(int first, int count) {
    std::vector<std::byte> bytes(std::size_t(count) * kFormat.frameBytes());
    for (int i = 0; i < count; ++i) {
        const std::int16_t number = std::int16_t(first + i);
        for (int channel = 0; channel < kFormat.channels; ++channel)
            std::memcpy(bytes.data() + (std::size_t(i) * kFormat.channels + channel) * 2, &number,
                        2);
    }
    return bytes;
}

std::vector<int> range(int first, int end) {
    std::vector<int> numbers(std::size_t(std::max(end - first, 0)));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// The numbers of the frames a stream received, in order (-1: the channels disagree).
std::vector<int> numbersOf(const ComPtr<FakeAudioClient>& stream) {
    const std::vector<std::byte> bytes = stream->received();
    std::vector<int> numbers;
    for (std::size_t at = 0; at + kFormat.frameBytes() <= bytes.size();
         at += kFormat.frameBytes()) {
        std::int16_t left = 0;
        std::int16_t right = 0;
        std::memcpy(&left, bytes.data() + at, 2);
        std::memcpy(&right, bytes.data() + at + 2, 2);
        numbers.push_back(left == right ? left : -1);
    }
    return numbers;
}

QString describe(const std::vector<int>& numbers) {
    if (numbers.empty())
        return QStringLiteral("nothing");
    // Runs of consecutive numbers, as "a-b".
    QStringList runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= numbers.size(); ++i)
        if (i == numbers.size() || numbers[i] != numbers[i - 1] + 1) {
            runs << (i - 1 == start
                         ? QString::number(numbers[start])
                         : QStringLiteral("%1-%2").arg(numbers[start]).arg(numbers[i - 1]));
            start = i;
        }
    return runs.join(QStringLiteral(", "));
}

#define COMPARE_FRAMES(actual, expected)                                                           \
    do {                                                                                           \
        const std::vector<int> a_ = (actual);                                                      \
        const std::vector<int> e_ = (expected);                                                    \
        QVERIFY2(                                                                                  \
            a_ == e_,                                                                              \
            qPrintable(                                                                            \
                QStringLiteral("received %1 instead of %2").arg(describe(a_), describe(e_))));     \
    } while (false)

// The system's devices, and an output on them: the speakers are the default, a headset the
// one for calls.
struct System {
    ComPtr<FakeEnumerator> enumerator = makeFake<FakeEnumerator>();
    ComPtr<FakeDevice> speakers = makeDevice(L"{speakers}");
    ComPtr<FakeDevice> headphones = makeDevice(L"{headphones}");
    ComPtr<FakeDevice> headset = makeDevice(L"{headset}");
    ComPtr<FakeDevice> microphone = makeDevice(L"{microphone}");
    std::atomic<int> wakes = 0;
    std::unique_ptr<WasapiOutput> output;
    int written = 0; // frames, numbered from 0

    System() {
        enumerator->setDefault(speakers);
        enumerator->setDefaultFor(eRender, eCommunications, headset);
        enumerator->setDefaultFor(eCapture, eConsole, microphone);
        output = std::make_unique<WasapiOutput>([this] { ++wakes; }, handOver(enumerator));
    }
    ~System() { output.reset(); }

    bool open() {
        std::string reason;
        const bool opened = output->open(kFormat, &reason);
        if (!opened)
            qWarning("%s", reason.c_str());
        return opened;
    }
    // The next `count` frames, as much as the output takes.
    void write(int count) {
        const std::vector<std::byte> bytes = numbered(written, count);
        QCOMPARE_GE(output->writableBytes(), bytes.size());
        output->write(bytes.data(), bytes.size());
        written += count;
    }
    // The thread, woken, looks at the output; false if it failed.
    bool stillPlays() {
        output->update();
        std::string reason;
        return !output->hasFailed(&reason);
    }
    static ComPtr<FakeAudioClient> onlyStream(const ComPtr<FakeDevice>& device) {
        const auto streams = device->streams();
        return streams.size() == 1 ? streams.front() : nullptr;
    }
};

enum class Change {
    newDefault,           // headphones plugged in, made the default
    unpluggedWithNext,    // speakers unplugged; headphones, there already, become the default
    removedWithNext,      // the same, told as a removal
    unpluggedToldOfState, // only the state change is told; the default changes silently
    removedToldOfRemoval, // only the removal is told
};

void apply(System& system, Change change) {
    using Gone = FakeEnumerator::Gone;
    switch (change) {
    case Change::newDefault:
        system.enumerator->setDefault(system.headphones);
        break;
    case Change::unpluggedWithNext:
        system.enumerator->unplug(system.speakers, system.headphones, Gone::stateChanged);
        break;
    case Change::removedWithNext:
        system.enumerator->unplug(system.speakers, system.headphones, Gone::removed);
        break;
    case Change::unpluggedToldOfState:
        system.enumerator->unplug(system.speakers, system.headphones, Gone::stateChanged, false);
        break;
    case Change::removedToldOfRemoval:
        system.enumerator->unplug(system.speakers, system.headphones, Gone::removed, false);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(FakeEnumerator::Gone)

class TestWasapiOutputDevices : public QObject {
    Q_OBJECT

private slots:
    // The stream moves to the new default, which receives exactly the frames not heard yet, in
    // order, then what follows; the old device gets nothing more. A paused stream stays paused.
    void movesWhatIsUnheardToTheNewDefault_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("heard");
        QTest::addColumn<bool>("corked");

        QTest::newRow("new default, some heard") << Change::newDefault << 1500 << false;
        QTest::newRow("new default, nothing heard") << Change::newDefault << 0 << false;
        QTest::newRow("new default, all heard") << Change::newDefault << 4000 << false;
        QTest::newRow("new default, paused") << Change::newDefault << 1500 << true;
        QTest::newRow("unplugged") << Change::unpluggedWithNext << 1500 << false;
        QTest::newRow("unplugged, paused") << Change::unpluggedWithNext << 1500 << true;
        QTest::newRow("removed") << Change::removedWithNext << 2500 << false;
        QTest::newRow("unplugged, told only of that")
            << Change::unpluggedToldOfState << 1500 << false;
        QTest::newRow("removed, told only of that")
            << Change::removedToldOfRemoval << 1500 << false;
    }
    void movesWhatIsUnheardToTheNewDefault() {
        QFETCH(Change, change);
        QFETCH(int, heard);
        QFETCH(bool, corked);

        System system;
        QVERIFY(system.open());
        system.write(4000);
        const ComPtr<FakeAudioClient> old = System::onlyStream(system.speakers);
        QVERIFY(old);
        QVERIFY(old->running());
        QCOMPARE(old->hear(std::uint32_t(heard)), std::uint32_t(heard));
        // The thread's last look before the change: all it can know of a device that is gone.
        QCOMPARE(system.output->unplayedFrames(), 4000 - heard);
        if (corked)
            system.output->setCorked(true);

        const int wakesBefore = system.wakes;
        apply(system, change);
        QVERIFY2(system.wakes > wakesBefore, "the thread is not woken to follow the change");
        QVERIFY(system.stillPlays());

        QVERIFY(system.output->deviceId() == L"{headphones}");
        const ComPtr<FakeAudioClient> moved = System::onlyStream(system.headphones);
        QVERIFY(moved);
        QCOMPARE(moved->format().nSamplesPerSec, DWORD(kFormat.rate));
        QCOMPARE(moved->format().nChannels, WORD(kFormat.channels));
        COMPARE_FRAMES(numbersOf(moved), range(heard, 4000));
        QCOMPARE(moved->running(), !corked);
        QCOMPARE(system.output->unplayedFrames(), 4000 - heard);

        system.write(500);
        if (corked) {
            QVERIFY(!moved->running());
            system.output->setCorked(false);
        }
        QVERIFY(moved->running());
        COMPARE_FRAMES(numbersOf(moved), range(heard, 4500));
        COMPARE_FRAMES(numbersOf(old), range(0, 4000));
        QVERIFY(System::onlyStream(system.speakers).Get() == old.Get());
        QCOMPARE(moved->hear(250), 250u);
        QCOMPARE(system.output->unplayedFrames(), 4500 - heard - 250);
    }

    // Back and forth: the second device's unheard frames go back, not the first's.
    void movesAgain() {
        System system;
        QVERIFY(system.open());
        system.write(4000);
        const ComPtr<FakeAudioClient> first = System::onlyStream(system.speakers);
        QVERIFY(first);
        QCOMPARE(first->hear(1000), 1000u);
        system.enumerator->setDefault(system.headphones);
        QVERIFY(system.stillPlays());
        const ComPtr<FakeAudioClient> onHeadphones = System::onlyStream(system.headphones);
        QVERIFY(onHeadphones);
        system.write(1000);
        QCOMPARE(onHeadphones->hear(2500), 2500u);

        system.enumerator->setDefault(system.speakers);
        QVERIFY(system.stillPlays());
        QVERIFY(system.output->deviceId() == L"{speakers}");
        const auto streams = system.speakers->streams();
        QCOMPARE(streams.size(), std::size_t(2));
        COMPARE_FRAMES(numbersOf(streams.back()), range(3500, 5000));
        QVERIFY(streams.back()->running());
        QVERIFY(!streams.front()->running());
    }

    // With no device left the playback ends, saying why.
    void reportsTheLossWhenNoDeviceIsLeft_data() {
        QTest::addColumn<FakeEnumerator::Gone>("how");
        QTest::newRow("unplugged") << FakeEnumerator::Gone::stateChanged;
        QTest::newRow("removed") << FakeEnumerator::Gone::removed;
    }
    void reportsTheLossWhenNoDeviceIsLeft() {
        QFETCH(FakeEnumerator::Gone, how);

        System system;
        QVERIFY(system.open());
        system.write(4000);
        const ComPtr<FakeAudioClient> first = System::onlyStream(system.speakers);
        QVERIFY(first);
        QCOMPARE(first->hear(1000), 1000u);
        const int wakesBefore = system.wakes;
        system.enumerator->unplug(system.speakers, nullptr, how);
        QVERIFY(system.wakes > wakesBefore);

        QVERIFY(!system.stillPlays());
        std::string reason;
        QVERIFY(system.output->hasFailed(&reason));
        QCOMPARE(QString::fromStdString(reason),
                 QStringLiteral("Sound stopped: the connection to the audio output was lost "
                                "(there is no audio output device)."));
        QCOMPARE(system.output->writableBytes(), std::size_t(0));

        // Once the thread has let go, a device plugged in plays anew.
        system.output->disconnect();
        system.enumerator->setDefault(system.headphones);
        system.written = 0;
        QVERIFY(system.open());
        system.write(1000);
        QVERIFY(system.stillPlays());
        const ComPtr<FakeAudioClient> opened = System::onlyStream(system.headphones);
        QVERIFY(opened);
        COMPARE_FRAMES(numbersOf(opened), range(0, 1000));
    }

    // Changes that are not the stream's leave it where it is, playing.
    void staysForOtherChanges_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("another microphone") << 0;
        QTest::newRow("headphones the default for calls") << 1;
        QTest::newRow("headphones the default for multimedia only, then a look") << 2;
        QTest::newRow("the microphone unplugged") << 3;
        QTest::newRow("headphones the default and back before the look") << 4;
    }
    void staysForOtherChanges() {
        QFETCH(int, change);

        System system;
        QVERIFY(system.open());
        system.write(4000);
        const ComPtr<FakeAudioClient> stream = System::onlyStream(system.speakers);
        QVERIFY(stream);
        QCOMPARE(stream->hear(1000), 1000u);
        switch (change) {
        case 0:
            system.enumerator->setDefaultFor(eCapture, eConsole, system.headphones);
            break;
        case 1:
            system.enumerator->setDefaultFor(eRender, eCommunications, system.headphones);
            break;
        case 2:
            system.enumerator->setDefaultFor(eRender, eMultimedia, system.headphones);
            system.enumerator->unplug(system.microphone, nullptr);
            break;
        case 3:
            system.enumerator->unplug(system.microphone, nullptr);
            break;
        case 4:
            system.enumerator->setDefault(system.headphones);
            system.enumerator->setDefault(system.speakers);
            break;
        }
        QVERIFY(system.stillPlays());
        QVERIFY(system.output->deviceId() == L"{speakers}");
        QVERIFY(System::onlyStream(system.speakers).Get() == stream.Get());
        QVERIFY(system.headphones->streams().empty());
        QVERIFY(stream->running());
        system.write(500);
        COMPARE_FRAMES(numbersOf(stream), range(0, 4500));
        QCOMPARE(system.output->unplayedFrames(), 3500);
    }

    // The system may still be telling of a device, or of the stream's session, while the output
    // goes, and just after: the news must reach nothing of it. The output lives in memory of
    // the test's own, cleared once it is gone, so a stale listener's touch shows.
    void newsWhileTheOutputGoesReachesNothing() {
        System system;
        system.output.reset();
        alignas(WasapiOutput) std::byte place[sizeof(WasapiOutput)];
        auto* output =
            new (place) WasapiOutput([&system] { ++system.wakes; }, handOver(system.enumerator));
        std::string reason;
        QVERIFY(output->open(kFormat, &reason));
        const ComPtr<FakeAudioClient> stream = System::onlyStream(system.speakers);
        QVERIFY(stream);
        // Held as the system holds them while it tells them news.
        const auto devices = system.enumerator->listeners();
        const auto sessions = stream->session->listeners();
        QCOMPARE(devices.size(), std::size_t(1));
        QCOMPARE(sessions.size(), std::size_t(1));
        const auto tell = [&] {
            devices.front()->OnDefaultDeviceChanged(eRender, eConsole, L"{headphones}");
            devices.front()->OnDeviceRemoved(L"{speakers}");
            sessions.front()->OnSessionDisconnected(DisconnectReasonDeviceRemoval);
        };

        std::atomic<bool> goneYet = false;
        std::thread news([&] {
            while (!goneYet)
                tell();
        });
        output->~WasapiOutput();
        goneYet = true;
        news.join();
        QCOMPARE(system.enumerator->clients(), 0);
        QVERIFY(stream->session->listeners().empty());

        std::memset(place, 0, sizeof place);
        const int wakesAfter = system.wakes;
        tell();
        QCOMPARE(system.wakes.load(), wakesAfter);
        QVERIFY2(std::all_of(std::begin(place), std::end(place),
                             [](std::byte b) { return b == std::byte{0}; }),
                 "news reached the output after it was gone");
    }

    // A change while no stream is open: the next one opens on the new default.
    void opensOnTheNewDefaultAfterAClose() {
        System system;
        QVERIFY(system.open());
        system.write(2000);
        system.output->close();
        system.enumerator->setDefault(system.headphones);
        QVERIFY(system.stillPlays());
        QVERIFY(system.output->deviceId().empty());

        system.written = 0;
        QVERIFY(system.open());
        QVERIFY(system.output->deviceId() == L"{headphones}");
        system.write(1000);
        QVERIFY(system.stillPlays());
        const ComPtr<FakeAudioClient> opened = System::onlyStream(system.headphones);
        QVERIFY(opened);
        COMPARE_FRAMES(numbersOf(opened), range(0, 1000));
        QCOMPARE(system.speakers->streams().size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestWasapiOutputDevices)
#include "test_wasapi_output_devices.moc"
