// With no sound server to be had, every start says why there is no sound and then ends, so
// the play list moves on; a server that goes away ends what plays the same way. Once a
// server is back, files play again.
#include "audio_fixtures.h"
#include "platform/audio/mpg123_player.h"
#include "private_sound_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestMpg123PlayerWithoutOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    void reportsEveryStartThenRecovers() {
        // Both are saved because qgetenv returns an empty array whether the variable is unset or
        // empty; hadServer lets the end restore exactly what was there.
        const QByteArray serverBefore = qgetenv("PULSE_SERVER");
        const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        // libpulse reads this for every new connection; nothing listens there.
        qputenv("PULSE_SERVER", "unix:/nonexistent/sonavek/native");

        Mpg123Player player;
        QStringList events;
        // Both signals append to one list, so the test can check their order as well as their
        // number.
        connect(&player, &Player::outputUnavailable, this,
                [&](const QString& reason) { events << QStringLiteral("unavailable: ") + reason; });
        connect(&player, &Player::threadEnded, this, [&] { events << QStringLiteral("ended"); });

        // Two attempts show that every start reports the missing server, not only the first.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            player.load(fixtures_.path("cbr-440.mp3"));
            player.start();
            // Just after start() the list holds only the earlier attempts' two events each, so
            // nothing is emitted inside the call.
            QVERIFY(events.isEmpty() || events.size() == 2 * (attempt - 1));
            QTRY_COMPARE(events.size(), 2 * attempt);
            // Each attempt adds a pair, reason first: attempt 2 puts the reason at index 2 and the
            // end at index 3.
            QVERIFY2(events[2 * attempt - 2].startsWith(
                         QStringLiteral("unavailable: Sound cannot be played: no audio output")),
                     qPrintable(events.join(QStringLiteral(" | "))));
            QCOMPARE(events[2 * attempt - 1], QStringLiteral("ended"));
        }

        // The variable is restored before the next load, so that file's new connection reaches the
        // usual server.
        if (hadServer)
            qputenv("PULSE_SERVER", serverBefore);
        else
            qunsetenv("PULSE_SERVER");
        events.clear();
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        // An exact one-element list: this file ends without any unavailable report.
        QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{QStringLiteral("ended")}, EndPatience);
    }

    void losingTheServerEndsThePlayback() {
        PrivateSoundServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        const QByteArray serverBefore = qgetenv("PULSE_SERVER");
        const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        // The player's connections now go to the private server started above.
        qputenv("PULSE_SERVER", server.address().toUtf8());

        Mpg123Player player;
        QStringList events;
        connect(&player, &Player::outputUnavailable, this,
                [&](const QString& reason) { events << QStringLiteral("unavailable: ") + reason; });
        connect(&player, &Player::threadEnded, this, [&] { events << QStringLiteral("ended"); });
        player.load(fixtures_.path("cbr-440.mp3")); // 1 s
        player.start();
        // The file lasts 1 s, so after 200 ms it is still playing and nothing has been reported
        // yet.
        QTest::qWait(200);
        QVERIFY(events.isEmpty());
        // Killing the server mid-file must produce the lost-connection reason and then one end.
        server.kill();
        QTRY_COMPARE(events.size(), 2);
        QVERIFY2(events[0].startsWith(
                     QStringLiteral("unavailable: Sound stopped: the connection to the audio")),
                 qPrintable(events.join(QStringLiteral(" | "))));
        QCOMPARE(events[1], QStringLiteral("ended"));

        // A new server at the same address: the next file connects to it and plays.
        QVERIFY2(server.start(&error), qPrintable(error));
        events.clear();
        player.load(fixtures_.path("mono-22k-880.mp3"));
        player.start();
        // As in the first test, only one end and no unavailable report once a server is back.
        QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{QStringLiteral("ended")}, EndPatience);

        if (hadServer)
            qputenv("PULSE_SERVER", serverBefore);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerWithoutOutput)
#include "test_mpg123_player_without_output.moc"
