// What the play-list sequencer relies on: one threadEnded() per playback that ends, always
// through the event loop, none for a replaced playback. The real player into a null output
// whose clock the test moves, so "nothing more arrives" is checked by playing the clock past
// the end of every file and delivering all that came of it, not by waiting a while.
#include "audio_fixtures.h"
#include "clocked_player.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

// Of the output's clock: past the natural end of every file used here, so a wrong second end
// (the file reaching its end after a stop, say) would have come by then.
constexpr auto kNothingMore = 1500ms;
constexpr auto kPastAnyFile = 5s;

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
        ClockedPlayer clocked;
        QSignalSpy ended(&clocked.player, &Player::threadEnded);
        clocked.start(fixtures_.path(file));
        if (!action.isEmpty()) {
            QVERIFY(clocked.advance(200ms));
            for (const QString& step : action.split(QStringLiteral(", "))) {
                if (step == QLatin1String("pause"))
                    clocked.player.pauseToggle();
                else
                    clocked.player.stop();
            }
        }
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 1; }, kPastAnyFile));
        QCOMPARE(ended.count(), 1);
        // Past the natural end of the file: nothing more arrives.
        QVERIFY(clocked.advance(kNothingMore));
        QCOMPARE(ended.count(), 1);
    }

    void endsOnlyThroughTheEventLoop_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("stop") << "cbr-440.mp3";
        QTest::newRow("unplayable file") << "notes.txt";
    }
    void endsOnlyThroughTheEventLoop() {
        QFETCH(QString, file);
        ClockedPlayer clocked;
        Mpg123Player& player = clocked.player;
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
        // The decoder thread has done all it was asked (finished with an unplayable file), but
        // nothing is delivered: that takes the event loop.
        QVERIFY(clocked.output->advance(200ms));
        insideCall = true;
        player.stop();
        insideCall = false;
        QCOMPARE(ended, 0);

        QVERIFY(clocked.settle());
        QCOMPARE(ended, 1);
        QCOMPARE(endedInsideCall, 0);
    }

    void replacingEndsOnlyTheNewPlayback() {
        ClockedPlayer clocked;
        QSignalSpy ended(&clocked.player, &Player::threadEnded);
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked.advance(300ms));
        clocked.start(fixtures_.path("vbr-660.mp3"));
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 1; }, kPastAnyFile));
        QCOMPARE(ended.count(), 1);
        QVERIFY(clocked.advance(kNothingMore));
        QCOMPARE(ended.count(), 1);
    }

    // The replaced file has reached its end, but that report has not been delivered yet
    // when the next file starts: it must never be.
    void replacingDropsAnUndeliveredEnd() {
        ClockedPlayer clocked;
        QSignalSpy ended(&clocked.player, &Player::threadEnded);
        clocked.start(fixtures_.path("mono-22k-880.mp3")); // 0.6 s
        // No event loop: the end of file waits in the queue.
        for (auto moved = 0ms; moved < 1500ms; moved += ClockedPlayer::kStep)
            QVERIFY(clocked.output->advance(ClockedPlayer::kStep));
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 0);
        // The new file plays to its end (1 s), then ends once.
        QVERIFY(clocked.advance(700ms));
        QCOMPARE(ended.count(), 0);
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 1; }, kPastAnyFile));
        QCOMPARE(ended.count(), 1);
        QVERIFY(clocked.advance(kNothingMore));
        QCOMPARE(ended.count(), 1);
    }

    // A stop's end arrives later, through the event loop, even when the sequencer has
    // already started the next file: that one is a separate playback.
    void stopThenStartEndsBoth() {
        ClockedPlayer clocked;
        QSignalSpy ended(&clocked.player, &Player::threadEnded);
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked.advance(200ms));
        clocked.player.stop();
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        QVERIFY(clocked.settle());
        QCOMPARE(ended.count(), 1); // the stop's
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 2; }, kPastAnyFile));
        QCOMPARE(ended.count(), 2);
        QVERIFY(clocked.advance(kNothingMore));
        QCOMPARE(ended.count(), 2);
    }

    // Stopped while paused, the player is paused no more, and the next start plays to its end
    // (a paused playback never ends): Stop and Play offer Pause again on that.
    void stopWhilePausedLeavesItUnpaused() {
        ClockedPlayer clocked;
        Mpg123Player& player = clocked.player;
        QSignalSpy ended(&player, &Player::threadEnded);
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        player.pauseToggle();
        QVERIFY(player.isPaused());

        player.stop();
        QVERIFY(!player.isPaused());
        QVERIFY(clocked.settle());
        QCOMPARE(ended.count(), 1);

        player.start();
        QVERIFY(!player.isPaused());
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 2; }, kPastAnyFile));
        QCOMPARE(ended.count(), 2);
    }

    void callsWhileNothingPlaysDoNothing() {
        ClockedPlayer clocked;
        Mpg123Player& player = clocked.player;
        QSignalSpy ended(&player, &Player::threadEnded);
        player.stop();
        player.pauseToggle();
        QVERIFY(clocked.advance(300ms));
        QCOMPARE(ended.count(), 0);

        // The pause asked for while idle must not hold the next file: it plays to its end.
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        QVERIFY(clocked.advanceUntil([&] { return ended.count() >= 1; }, kPastAnyFile));
        QCOMPARE(ended.count(), 1);

        // Ended: stop and pause are again calls with nothing playing.
        player.stop();
        player.pauseToggle();
        QVERIFY(clocked.advance(300ms));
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
        ClockedPlayer clocked;
        Mpg123Player& player = clocked.player;
        int ended = 0;
        int endedInNestedLoop = 0;
        bool inNestedLoop = false;
        connect(&player, &Player::threadEnded, this, [&] {
            ++ended;
            endedInNestedLoop += inNestedLoop ? 1 : 0;
        });
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        if (stop)
            player.stop();

        // The box's loop moves the clock on, a step per turn, and closes once the end has come
        // (or, should it never come, long past the file's end).
        QEventLoop box;
        connect(&player, &Player::threadEnded, &box, &QEventLoop::quit, Qt::QueuedConnection);
        auto moved = 0ms;
        QTimer clock;
        connect(&clock, &QTimer::timeout, &box, [&] {
            if (moved >= kPastAnyFile || !clocked.output->advance(ClockedPlayer::kStep))
                box.quit();
            moved += ClockedPlayer::kStep;
        });
        clock.start(0);
        inNestedLoop = true;
        box.exec();
        inNestedLoop = false;
        clock.stop();
        QCOMPARE(endedInNestedLoop, 1);
        QVERIFY(clocked.advance(500ms));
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
        auto clocked = std::make_unique<ClockedPlayer>();
        connect(&clocked->player, &Player::threadEnded, this, [&] { ++ended; });
        clocked->start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked->advance(200ms));
        if (stopFirst) {
            clocked->player.stop();
            // The stop's end is queued, not yet delivered.
            QVERIFY(clocked->output->settle());
        }
        clocked.reset();
        // Its thread is gone with it: whatever it queued is all that could ever arrive.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(ended, 0);
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerContract)
#include "test_mpg123_player_contract.moc"
