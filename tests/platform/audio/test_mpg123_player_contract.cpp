// What the play-list sequencer relies on: one threadEnded() per playback that ends, always
// through the event loop, none for a replaced playback. Against the test desktop's sound
// server, with a real event loop.
#include "audio_fixtures.h"
#include "platform/audio/mpg123_player.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// After a playback has ended: long enough for a wrong second end (the file reaching its
// natural end after a stop, say) to arrive.
constexpr int kNothingMore = 1500;

} // namespace

class TestMpg123PlayerContract : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void endsOncePerPlayback_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("action");

        QTest::newRow("end of file") << "cbr-440.mp3"
                                     << "";
        QTest::newRow("stop while playing") << "cbr-440.mp3"
                                            << "stop";
        QTest::newRow("stop while paused") << "cbr-440.mp3"
                                           << "pause, stop";
        QTest::newRow("stop twice") << "cbr-440.mp3"
                                    << "stop, stop";
        QTest::newRow("unplayable file") << "notes.txt"
                                         << "";
        QTest::newRow("unplayable file, stopped at once") << "notes.txt"
                                                          << "stop";
    }
    void endsOncePerPlayback() {
        QFETCH(QString, file);
        QFETCH(QString, action);
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.load(fixtures_.path(file));
        player.start();
        if (!action.isEmpty()) {
            QTest::qWait(200);
            for (const QString& step : action.split(QStringLiteral(", "))) {
                if (step == QLatin1String("pause"))
                    player.pauseToggle();
                else
                    player.stop();
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, EndPatience);
        // Past the natural end of the file: nothing more arrives.
        QTest::qWait(kNothingMore);
        QCOMPARE(ended.count(), 1);
    }

    void endsOnlyThroughTheEventLoop_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("stop") << "cbr-440.mp3";
        QTest::newRow("unplayable file") << "notes.txt";
    }
    void endsOnlyThroughTheEventLoop() {
        QFETCH(QString, file);
        Mpg123Player player;
        bool insideCall = false;
        int ended = 0;
        int endedInsideCall = 0;
        connect(
            &player, &Player::threadEnded, this,
            [&] {
                ++ended;
                endedInsideCall += insideCall ? 1 : 0;
            },
            Qt::DirectConnection);

        insideCall = true;
        player.load(fixtures_.path(file));
        player.start();
        insideCall = false;
        // Give the decoder thread time to finish with an unplayable file.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        insideCall = true;
        player.stop();
        insideCall = false;
        QCOMPARE(ended, 0);

        QTRY_COMPARE(ended, 1);
        QCOMPARE(endedInsideCall, 0);
    }

    void replacingEndsOnlyTheNewPlayback() {
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QTest::qWait(300);
        player.load(fixtures_.path("vbr-660.mp3"));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, EndPatience);
        QTest::qWait(kNothingMore);
        QCOMPARE(ended.count(), 1);
    }

    // The replaced file has reached its end, but that report has not been delivered yet
    // when the next file starts: it must never be.
    void replacingDropsAnUndeliveredEnd() {
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.load(fixtures_.path("mono-22k-880.mp3")); // 0.6 s
        player.start();
        // No event loop: the end of file waits in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 0);
        // The new file plays to its end (1 s), then ends once.
        QTest::qWait(700);
        QCOMPARE(ended.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, EndPatience);
        QTest::qWait(kNothingMore);
        QCOMPARE(ended.count(), 1);
    }

    // A stop's end arrives later, through the event loop, even when the sequencer has
    // already started the next file: that one is a separate playback.
    void stopThenStartEndsBoth() {
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.load(fixtures_.path("cbr-440.mp3"));
        player.start();
        QTest::qWait(200);
        player.stop();
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        QTRY_COMPARE(ended.count(), 1); // the stop's
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, EndPatience);
        QTest::qWait(kNothingMore);
        QCOMPARE(ended.count(), 2);
    }

    // Stopped while paused, the player is paused no more, and the next start plays to its end
    // (a paused playback never ends): Stop and Play offer Pause again on that.
    void stopWhilePausedLeavesItUnpaused() {
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        player.pauseToggle();
        QVERIFY(player.isPaused());

        player.stop();
        QVERIFY(!player.isPaused());
        QTRY_COMPARE(ended.count(), 1);

        player.start();
        QVERIFY(!player.isPaused());
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, EndPatience);
    }

    void callsWhileNothingPlaysDoNothing() {
        Mpg123Player player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.stop();
        player.pauseToggle();
        QTest::qWait(300);
        QCOMPARE(ended.count(), 0);

        // The pause asked for while idle must not hold the next file: it plays to its end.
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, EndPatience);

        // Ended: stop and pause are again calls with nothing playing.
        player.stop();
        player.pauseToggle();
        QTest::qWait(300);
        QCOMPARE(ended.count(), 1);
    }

    // As when the program shows a modal message box: the end arrives in the box's event
    // loop, is handled there once, and is not handled again once the box closes.
    void endInANestedEventLoopArrivesOnce_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("end of file") << false;
        QTest::newRow("stop") << true;
    }
    void endInANestedEventLoopArrivesOnce() {
        QFETCH(bool, stop);
        Mpg123Player player;
        int ended = 0;
        int endedInNestedLoop = 0;
        bool inNestedLoop = false;
        connect(&player, &Player::threadEnded, this, [&] {
            ++ended;
            endedInNestedLoop += inNestedLoop ? 1 : 0;
        });
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        if (stop)
            player.stop();

        // The box closes once the end has come (or, should it never come, much later), so a
        // slow machine cannot close it first.
        QEventLoop box;
        connect(&player, &Player::threadEnded, &box, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(EndPatience, &box, &QEventLoop::quit);
        inNestedLoop = true;
        box.exec();
        inNestedLoop = false;
        QCOMPARE(endedInNestedLoop, 1);
        QTest::qWait(500);
        QCOMPARE(ended, 1);
    }

    void destroyingWhilePlayingEndsNothing_data() {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("playing") << false;
        QTest::newRow("stopped, end still queued") << true;
    }
    void destroyingWhilePlayingEndsNothing() {
        QFETCH(bool, stopFirst);
        int ended = 0;
        auto player = std::make_unique<Mpg123Player>();
        connect(player.get(), &Player::threadEnded, this, [&] { ++ended; });
        player->load(fixtures_.path("cbr-440.mp3"));
        player->start();
        QTest::qWait(200);
        if (stopFirst)
            player->stop();
        player.reset();
        QTest::qWait(kNothingMore);
        QCOMPARE(ended, 0);
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerContract)
#include "test_mpg123_player_contract.moc"
