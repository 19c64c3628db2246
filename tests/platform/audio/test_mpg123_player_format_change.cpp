// A file whose format changes part-way (22.05 kHz mono, then 44.1 kHz stereo) plays both parts
// to the last sample, each in a stream of its own format, and only then reports its end:
// also when the first part is too short to start the output by itself.
#include "audio_fixtures.h"
#include "clocked_player.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

class TestMpg123PlayerFormatChange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void everyPartIsHeard_data() {
        QTest::addColumn<int>("startThresholdMs");
        QTest::newRow("the first part starts the output") << 20;
        // A device that starts late (a large start threshold) must still play what is left
        // of the old format before its stream closes.
        QTest::newRow("the first part is shorter than the start threshold") << 400;
    }
    void everyPartIsHeard() {
        QFETCH(int, startThresholdMs);
        ClockedPlayer::Options options;
        options.startThreshold = std::chrono::milliseconds(startThresholdMs);
        ClockedPlayer clocked(options);
        clocked.start(fixtures_.path("format-change.mp3"));
        QVERIFY(clocked.advanceUntil([&] { return clocked.events.contains("ended"); }, 5s));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));

        const auto streams = clocked.output->streams();
        QCOMPARE(streams.size(), 2u);
        QCOMPARE(streams[0].format, (audio::PcmFormat{22050, 1}));
        QCOMPARE(streams[1].format, (audio::PcmFormat{44100, 2}));
        for (const auto& stream : streams) {
            QVERIFY(!stream.written.empty());
            QCOMPARE(stream.heard.size(), stream.written.size());
            QCOMPARE(stream.unplayedAtClose, 0u);
        }
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerFormatChange)
#include "test_mpg123_player_format_change.moc"
