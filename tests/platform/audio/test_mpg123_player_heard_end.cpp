// When the player reports a file's end, against a null output whose clock the test moves: not
// before its last sample has been heard, and then at once; later by exactly the time it was
// paused; once when stopped, with nothing more played. Reports about a playback that a newer
// start() replaced are never delivered.
#include "audio_fixtures.h"
#include "clocked_player.h"
#include "reference_pcm.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kPastAnyFile = 5s; // of the output's clock: every fixture used here is shorter
constexpr std::chrono::microseconds kOneMicrosecond{1};

} // namespace

class TestMpg123PlayerHeardEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    // endingSoon() once the file is decoded, threadEnded() only when the clock passes the
    // moment its last frame is played (optionally after a pause of its own length).
    void endsWhenTheLastSampleIsHeard_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pauseAtMs");
        QTest::addColumn<int>("pauseForMs");
        QTest::newRow("44.1 kHz stereo") << "cbr-440.mp3" << 0 << 0;
        QTest::newRow("22.05 kHz mono") << "mono-22k-880.mp3" << 0 << 0;
        QTest::newRow("48 kHz") << "rate-48k-550.mp3" << 0 << 0;
        QTest::newRow("layer II") << "layer2-990.mp2" << 0 << 0;
        QTest::newRow("paused while decoding") << "cbr-440.mp3" << 300 << 1000;
        QTest::newRow("paused with only the end left") << "cbr-440.mp3" << 800 << 700;
    }
    void endsWhenTheLastSampleIsHeard() {
        QFETCH(QString, file);
        QFETCH(int, pauseAtMs);
        QFETCH(int, pauseForMs);
        const ReferencePcm pcm = decodeAsPlayed(fixtures_.path(file));
        QVERIFY(pcm.frames() > 0);
        ClockedPlayer clocked;
        const auto heardFrames = [&] {
            return qint64(clocked.stream(0).heard.size() / pcm.frameBytes());
        };
        clocked.start(fixtures_.path(file));

        std::chrono::microseconds paused{0};
        if (pauseForMs > 0) {
            QVERIFY(clocked.advance(std::chrono::milliseconds(pauseAtMs)));
            clocked.player.pauseToggle();
            QVERIFY(clocked.settle());
            const qint64 heardBefore = heardFrames();
            paused = std::chrono::milliseconds(pauseForMs);
            QVERIFY(clocked.advance(paused));
            QCOMPARE(heardFrames(), heardBefore);
            QVERIFY(!clocked.events.contains("ended"));
            clocked.player.pauseToggle();
            QVERIFY(clocked.advance(timeOf(pcm.frames(), pcm.rate) - kOneMicrosecond -
                                    clocked.output->elapsed() + paused));
        } else {
            QVERIFY(clocked.advance(timeOf(pcm.frames(), pcm.rate) - kOneMicrosecond));
        }
        // One frame short of the end.
        QCOMPARE(heardFrames(), pcm.frames() - 1);
        QCOMPARE(clocked.events, QStringList{"endingSoon"});

        QVERIFY(clocked.advance(kOneMicrosecond));
        QCOMPARE(heardFrames(), pcm.frames());
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
        QVERIFY(clocked.stream(0).heard == pcm.bytes);
        QVERIFY(clocked.output->isCorked()); // nothing follows: the device may rest

        QVERIFY(clocked.advance(kPastAnyFile));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
    }

    // A stop drops what the output holds at once, ends the playback once, and writes nothing
    // more, whatever the playback was doing.
    void stopFlushesAndWritesNothingMore_data() {
        QTest::addColumn<int>("stopAtMs");
        QTest::addColumn<bool>("paused");
        QTest::newRow("while decoding") << 300 << false;
        QTest::newRow("while paused") << 300 << true;
        QTest::newRow("with only the end left") << 800 << false;
    }
    void stopFlushesAndWritesNothingMore() {
        QFETCH(int, stopAtMs);
        QFETCH(bool, paused);
        ClockedPlayer clocked;
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked.advance(std::chrono::milliseconds(stopAtMs)));
        if (paused)
            clocked.player.pauseToggle();
        clocked.player.stop();
        QVERIFY(clocked.settle());
        const auto stopped = clocked.stream(0);
        QCOMPARE(stopped.flushes, std::vector<std::size_t>{stopped.written.size()});
        QVERIFY(stopped.heard.size() < stopped.written.size());
        QVERIFY(clocked.output->isCorked());
        QCOMPARE(clocked.events.count("ended"), 1);

        QVERIFY(clocked.advance(kPastAnyFile));
        const auto later = clocked.stream(0);
        QCOMPARE(later.written.size(), stopped.written.size());
        QCOMPARE(later.heard.size(), stopped.heard.size());
        QCOMPARE(clocked.events.count("ended"), 1);
    }

    // The output breaks while a file plays: the user is told, the playback ends, and the next
    // start opens the output again.
    void anOutputThatBreaksEndsThePlayback() {
        const ReferencePcm pcm = decodeAsPlayed(fixtures_.path("mono-22k-880.mp3"));
        ClockedPlayer clocked;
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked.advance(200ms));
        clocked.output->failNow("Sound stopped: the test pulled the plug.");
        QVERIFY(clocked.settle());
        QCOMPARE(clocked.events, QStringList({"unavailable", "ended"}));

        clocked.events.clear();
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.contains("ended"); }, kPastAnyFile));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
        QCOMPARE(clocked.output->streams().size(), 2u);
        QVERIFY(clocked.stream(1).heard == pcm.bytes);
    }

    // A start() that failed (no output, a broken output, an unplayable file) but whose report
    // is still on its way when the owner starts another file: that report must not end, or
    // warn about, the newer playback.
    void aLateFailureNeverEndsANewerPlayback_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the output refuses to open") << "refuse";
        QTest::newRow("the output breaks") << "break";
        QTest::newRow("the file cannot be played") << "unplayable";
    }
    void aLateFailureNeverEndsANewerPlayback() {
        QFETCH(QString, how);
        const ReferencePcm pcm = decodeAsPlayed(fixtures_.path("mono-22k-880.mp3"));
        ClockedPlayer clocked;
        if (how == "refuse")
            clocked.output->setFailToOpen(true);
        clocked.start(fixtures_.path(how == "unplayable" ? "notes.txt" : "cbr-440.mp3"));
        // The thread reports the failure, but the event loop has not delivered it yet.
        QVERIFY(clocked.output->settle());
        if (how == "break") {
            clocked.output->failNow("Sound stopped: the test pulled the plug.");
            QVERIFY(clocked.output->settle());
        }
        clocked.output->setFailToOpen(false);

        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        QVERIFY(clocked.settle());
        QCOMPARE(clocked.events, QStringList());
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.contains("ended"); }, kPastAnyFile));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
        QVERIFY(clocked.output->streams().back().heard == pcm.bytes);
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerHeardEnd)
#include "test_mpg123_player_heard_end.moc"
