// The real player through the Windows audio output, on fakes of the system's devices, while
// the system takes the stream away: the sound goes on, on a stream opened anew, and the file's
// end is reported once. Wine never takes a stream away, so this is where those paths run.
//
// A thread of the test plays the part of the device: it hears whatever stream runs on it, in
// real time.
#include "audio_fixtures.h"
#include "fake_endpoint.h"
#include "platform/audio/mpg123_player.h"
#include "platform/audio/wasapi_output.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace sonavek;
using namespace sonavek::audio;
using namespace sonavek::test;

namespace {

constexpr int kRate = 44100; // the file's, and so the stream's
constexpr int kFrameBytes = 4;
// The file plays 8 s: long enough to still be decoding when the stream is taken away.
const char* const kFile = "steady-600.mp3";
constexpr std::int64_t kFileFrames = 8 * kRate;
// Played after it, 1 s.
const char* const kNextFile = "cbr-440.mp3";
constexpr std::int64_t kNextFileFrames = kRate;
// What a stream opened anew may repeat or leave out around the moment it was taken away: the
// output's last look at the old stream may be up to a buffer (0.5 s) old.
constexpr std::int64_t kSlack = kRate / 2;

// Hears every stream that runs on the device, in real time, as a sound card does.
class PlayingDevice {
public:
    explicit PlayingDevice(ComPtr<FakeDevice> device)
        : device_(std::move(device)), thread_([this] { run(); }) {}
    ~PlayingDevice() {
        quit_ = true;
        thread_.join();
    }
    std::int64_t heard() const { return heard_; }

private:
    void run() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        std::int64_t due = 0;
        while (!quit_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            const std::int64_t now = elapsed.count() * kRate / 1'000'000;
            const auto frames = std::uint32_t(now - due);
            due = now;
            for (const auto& stream : device_->streams())
                heard_ += stream->hear(frames);
        }
    }

    const ComPtr<FakeDevice> device_;
    std::atomic<bool> quit_ = false;
    std::atomic<std::int64_t> heard_ = 0;
    std::thread thread_;
};

// Frames received by the streams made from `first` on.
std::int64_t receivedSince(const ComPtr<FakeDevice>& device, std::size_t first) {
    std::int64_t frames = 0;
    const auto streams = device->streams();
    for (std::size_t i = first; i < streams.size(); ++i)
        frames += std::int64_t(streams[i]->received().size() / kFrameBytes);
    return frames;
}

enum class TakenAway {
    silently,               // calls fail, with no notice: spatial sound turned on, say
    formatChanged,          // the device's format changed in the Sound settings
    heldElsewhereForAWhile, // another program takes the device for itself, for about 2 s
};

} // namespace

Q_DECLARE_METATYPE(TakenAway)

class TestWasapiOutputRecovery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void playsOnWhenTheStreamIsTakenAway_data() {
        QTest::addColumn<TakenAway>("how");
        QTest::newRow("calls fail without a notice") << TakenAway::silently;
        QTest::newRow("the session disconnects: format changed") << TakenAway::formatChanged;
        QTest::newRow("another program holds the device for about 2 s")
            << TakenAway::heldElsewhereForAWhile;
    }
    void playsOnWhenTheStreamIsTakenAway() {
        QFETCH(TakenAway, how);

        const ComPtr<FakeEnumerator> enumerator = makeFake<FakeEnumerator>();
        const ComPtr<FakeDevice> speakers = makeDevice(L"{speakers}");
        enumerator->setDefault(speakers);
        Mpg123Player player([&](std::function<void()> wake) {
            return std::make_unique<WasapiOutput>(std::move(wake), handOver(enumerator));
        });
        QSignalSpy ended(&player, &Player::threadEnded);
        QSignalSpy unavailable(&player, &Player::outputUnavailable);
        const PlayingDevice device(speakers);

        player.load(fixtures_.path(kFile));
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(device.heard() >= kRate / 2, EndPatience);
        const auto streams = speakers->streams();
        QCOMPARE(streams.size(), std::size_t(1));
        const std::int64_t heardBefore = device.heard();

        switch (how) {
        case TakenAway::silently:
            streams.front()->takeAway(std::nullopt);
            break;
        case TakenAway::formatChanged:
            streams.front()->takeAway(DisconnectReasonFormatChanged);
            break;
        case TakenAway::heldElsewhereForAWhile:
            speakers->holdElsewhere();
            // Held through four refused tries, at once and after 0.25, 0.75 and 1.75 s: the
            // output waits for the device rather than giving up.
            QTRY_VERIFY_WITH_TIMEOUT(speakers->streams().size() >= 5, EndPatience);
            QCOMPARE(receivedSince(speakers, 1), std::int64_t(0));
            QCOMPARE(ended.count(), 0);
            speakers->letGo();
            break;
        }

        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, EndPatience);
        QCOMPARE(unavailable.count(), 0);
        // The rest of the file went to the streams opened anew and was heard to its end.
        const std::int64_t after = receivedSince(speakers, 1);
        QVERIFY2(after >= kFileFrames - heardBefore - kSlack,
                 qPrintable(QStringLiteral("%1 s heard before, %2 s written after")
                                .arg(double(heardBefore) / kRate)
                                .arg(double(after) / kRate)));
        QVERIFY2(device.heard() >= kFileFrames - kSlack,
                 qPrintable(QStringLiteral("%1 s heard").arg(double(device.heard()) / kRate)));
        // Nothing more is reported: a second end would move the play list on by two. The next
        // file's end comes only once it has been heard, after any stray report of the first.
        const std::int64_t heardAtTheEnd = device.heard();
        player.load(fixtures_.path(kNextFile));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, EndPatience);
        QVERIFY2(device.heard() - heardAtTheEnd >= kNextFileFrames - kSlack,
                 "an end came before the next file was heard");
    }

    // A device another program holds from the start: the reason names that, not a removal.
    void saysWhenAnotherProgramHoldsTheDevice() {
        const ComPtr<FakeEnumerator> enumerator = makeFake<FakeEnumerator>();
        const ComPtr<FakeDevice> speakers = makeDevice(L"{speakers}");
        enumerator->setDefault(speakers);
        speakers->holdElsewhere();
        WasapiOutput output([] {}, handOver(enumerator));
        std::string reason;
        QVERIFY(!output.open(PcmFormat{kRate, 2}, &reason));
        QCOMPARE(QString::fromStdString(reason),
                 QStringLiteral("Sound cannot be played: no audio output could be opened (the "
                                "audio device is in use by another program)."));
        speakers->letGo();
        QVERIFY(output.open(PcmFormat{kRate, 2}, &reason));
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestWasapiOutputRecovery)
#include "test_wasapi_output_recovery.moc"
