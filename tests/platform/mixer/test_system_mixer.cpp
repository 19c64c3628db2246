/*
 * Checks that SystemMixer, given an ordered list of candidate mixers, uses the first one whose
 * open succeeds and sends its later calls and its signals only to that one. TwoMixers puts a
 * server fake first and a card fake second, each with its own CallLog, so every test can see which
 * fake was asked what. Calling open again looks through the list again, so a server that answers
 * later takes over from the card.
 */
#include "fakes.h"
#include "platform/mixer/system_mixer.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using sonavek::test::CallLog;
using sonavek::test::FakeMixer;

namespace {

// A sound server's mixer and a sound card's, each recording into its own log.
struct TwoMixers {
    CallLog serverLog;
    CallLog cardLog;
    // Raw pointers are taken before the unique_ptrs are moved away, so tests can still flip opens
    // or raise news on each fake.
    FakeMixer* server = nullptr;
    FakeMixer* card = nullptr;
    std::unique_ptr<SystemMixer> system;

    TwoMixers(bool serverOpens, bool cardOpens) {
        auto serverMixer = std::make_unique<FakeMixer>(serverLog);
        auto cardMixer = std::make_unique<FakeMixer>(cardLog);
        server = serverMixer.get();
        card = cardMixer.get();
        server->opens = serverOpens;
        card->opens = cardOpens;
        // The two controls differ, server {1, 65536} and card {2, 31}, so the maximum of a found
        // control shows which fake answered.
        server->control = {1, 65536};
        card->control = {2, 31};
        // Push order is the order of preference: the server is tried before the card.
        std::vector<std::unique_ptr<Mixer>> candidates;
        candidates.push_back(std::move(serverMixer));
        candidates.push_back(std::move(cardMixer));
        system = std::make_unique<SystemMixer>(std::move(candidates));
    }
};

} // namespace

class TestSystemMixer : public QObject {
    Q_OBJECT

private slots:
    void usesTheFirstMixerThatOpens_data() {
        QTest::addColumn<bool>("serverOpens");
        QTest::addColumn<bool>("cardOpens");
        QTest::addColumn<QStringList>("serverCalls");
        QTest::addColumn<QStringList>("cardCalls");
        QTest::addColumn<qint32>("maximum");

        // "used" is the log of the fake chosen: open, find, then write(5). "tried" is the log of a
        // fake whose open failed, so the system moved on to the next one.
        const QStringList used{"mixer.open", "mixer.find", "mixer.write(5)"};
        const QStringList tried{"mixer.open"};
        QTest::newRow("server answers: the card is left alone")
            << true << true << used << QStringList{} << 65536;
        QTest::newRow("no server: the card") << false << true << tried << used << 31;
    }
    void usesTheFirstMixerThatOpens() {
        QFETCH(bool, serverOpens);
        QFETCH(bool, cardOpens);
        QFETCH(QStringList, serverCalls);
        QFETCH(QStringList, cardCalls);
        QFETCH(qint32, maximum);
        TwoMixers mixers(serverOpens, cardOpens);

        QVERIFY(mixers.system->open());
        MixerControl control;
        QVERIFY(mixers.system->findSpeakerVolume(control));
        QVERIFY(mixers.system->writeLevel(control, 5));

        QCOMPARE(control.maximum, maximum);
        QCOMPARE(mixers.serverLog.calls, serverCalls);
        QCOMPARE(mixers.cardLog.calls, cardCalls);
    }

    void failsWhenNoneOpens() {
        TwoMixers mixers(false, false);
        QVERIFY(!mixers.system->open());

        // Preset to {3, 99}: a failed find must leave controlId at 3.
        MixerControl control{3, 99};
        QVERIFY(!mixers.system->findSpeakerVolume(control));
        QCOMPARE(control.controlId, 3u);
        QVERIFY(!mixers.system->readLevel(control));
        QVERIFY(!mixers.system->writeLevel(control, 5));
        // Once both opens fail, each fake has logged only its open, and neither logs the calls
        // made after that.
        QCOMPARE(mixers.serverLog.calls, QStringList{"mixer.open"});
        QCOMPARE(mixers.cardLog.calls, QStringList{"mixer.open"});
    }

    // Only the mixer in use speaks for the system's: the one passed over is not heard.
    void passesOnTheNewsOfTheMixerInUse() {
        TwoMixers mixers(false, true);
        QVERIFY(mixers.system->open());
        QSignalSpy levels(mixers.system.get(), &Mixer::levelChanged);
        QSignalSpy availability(mixers.system.get(), &Mixer::availableChanged);

        // The server is not in use, so its 1000 and true go unheard. Only the card's 12 and false
        // arrive, and QTRY waits in case delivery is queued.
        mixers.server->changeLevelElsewhere(1000);
        mixers.server->setAvailable(true);
        mixers.card->changeLevelElsewhere(12);
        mixers.card->setAvailable(false);
        QTRY_COMPARE(levels.size(), 1);
        QTRY_COMPARE(availability.size(), 1);
        QCOMPARE(levels.at(0).at(0).toUInt(), 12u);
        QCOMPARE(availability.at(0).at(0).toBool(), false);

        // Reopened on the server, the card's news are no longer the system's.
        mixers.server->opens = true;
        // This second open looks again and now stops at the server, so the card is no longer
        // listened to.
        QVERIFY(mixers.system->open());
        levels.clear();
        mixers.card->changeLevelElsewhere(13);
        mixers.server->changeLevelElsewhere(2000);
        QTRY_COMPARE(levels.size(), 1);
        QCOMPARE(levels.at(0).at(0).toUInt(), 2000u);
    }

    // Opening again looks again: a server started since may now be the one to use.
    void reopeningPrefersTheServerOnceItAnswers() {
        TwoMixers mixers(false, true);
        QVERIFY(mixers.system->open());
        mixers.server->opens = true;
        QVERIFY(mixers.system->open());
        MixerControl control;
        QVERIFY(mixers.system->findSpeakerVolume(control));
        // 65536 is the server's maximum, which shows the reopened system moved from the card to
        // the server.
        QCOMPARE(control.maximum, 65536);
    }
};

QTEST_GUILESS_MAIN(TestSystemMixer)
#include "test_system_mixer.moc"
