// The pause toggle: its state lives only in PauseMenu2's caption, whose start-up key hint
// the first resume drops.

#include "sequencer_tables.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

QStringList pauseCaptions(const QString& menu, const QString& tray, const QString& button) {
    return {QStringLiteral("player.pause"), setCaption(Control::PauseMenu2, menu),
            setCaption(Control::PauseTray, tray), setCaption(Control::Command3, button)};
}

QStringList paused() {
    return pauseCaptions(QStringLiteral("&Resume"), QStringLiteral("Resume"),
                         QStringLiteral("&Resume"));
}

QStringList resumed() {
    return pauseCaptions(QStringLiteral("Pa&use"), QStringLiteral("Pause"),
                         QStringLiteral("Pa&use"));
}

} // namespace

class TestSequencerPause : public QObject {
    Q_OBJECT

private slots:
    // The toggle asks nothing of the playback: with or without a file playing, it calls the
    // player and switches the captions.
    void toggleTwice_data() {
        QTest::addColumn<int>("playing");
        QTest::newRow("nothing playing") << -1;
        QTest::newRow("entry 0 playing") << 0;
    }

    void toggleTwice() {
        QFETCH(int, playing);
        FormFixture f;
        startAt(f, numberedPaths(2), playing);
        QCOMPARE(f.caption(Control::PauseMenu2), QStringLiteral("Pa&use\tP"));

        f.form.PauseMenu2_Click();
        QCOMPARE(f.log.calls, paused());

        f.log.clear();
        f.form.PauseMenu2_Click();
        QCOMPARE(f.log.calls, resumed());
        // The key hint is gone for good.
        QCOMPARE(f.caption(Control::PauseMenu2), QStringLiteral("Pa&use"));

        f.log.clear();
        f.form.PauseMenu2_Click();
        QCOMPARE(f.log.calls, paused());
    }

    void emptyList() {
        FormFixture f;
        f.load();

        f.form.PauseMenu2_Click();

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(No files are currently loaded or playing.)")});
        QCOMPARE(f.messages.shown[0].style, MessageStyle{});
        QCOMPARE(f.caption(Control::PauseMenu2), QStringLiteral("Pa&use\tP"));
    }

    // Stop and Play offer Pause again, with the start-up captions and the player not paused,
    // whatever the toggle did before: nothing plays under "Resume", and the next toggle
    // pauses.
    void stopAndPlayOfferPauseAgain_data() {
        QTest::addColumn<int>("playing"); // -1: loaded and never played
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("pause, then Stop") << 0 << QStringList{"P", "Stop"};
        QTest::newRow("pause, then Stop by the Play/Stop toggle")
            << 0 << QStringList{"P", "Play/Stop"};
        QTest::newRow("pause, Stop, then Play") << 0 << QStringList{"P", "Stop", "Play/Stop"};
        QTest::newRow("P while stopped, then Play") << -1 << QStringList{"P", "Play/Stop"};
        QTest::newRow("P twice while stopped, then Play")
            << -1 << QStringList{"P", "P", "Play/Stop"};
        // A file started afresh plays unpaused, so a seek or a play from the selected entry
        // while paused offers Pause too.
        QTest::newRow("pause, then Seek Next") << 1 << QStringList{"P", "Next"};
        QTest::newRow("pause, then Seek Previous") << 1 << QStringList{"P", "Previous"};
        QTest::newRow("pause, then Play From Currently Selected")
            << 1 << QStringList{"P", "From selected"};
    }

    void stopAndPlayOfferPauseAgain() {
        QFETCH(int, playing);
        QFETCH(QStringList, steps);
        FormFixture f;
        startAt(f, numberedPaths(3), playing);
        for (const QString& step : steps) {
            if (step == QLatin1String("P"))
                f.form.PauseMenu2_Click();
            else if (step == QLatin1String("Stop"))
                f.form.Command7_Click();
            else if (step == QLatin1String("Play/Stop"))
                f.form.Command2_Click();
            else if (step == QLatin1String("Next"))
                f.form.nextmenu_Click();
            else if (step == QLatin1String("Previous"))
                f.form.prevmenu_Click();
            else if (step == QLatin1String("From selected"))
                f.form.playfromcurrentmenu_Click();
            else
                QFAIL(qPrintable(step));
            FormFixture::settle();
        }

        QCOMPARE(f.caption(Control::PauseMenu2), QStringLiteral("Pa&use\tP"));
        QCOMPARE(f.caption(Control::PauseTray), QStringLiteral("Pause"));
        QCOMPARE(f.caption(Control::Command3), QStringLiteral("Pa&use"));
        QVERIFY(!f.player.paused);
        QVERIFY(!f.form.sequencer().isPaused());

        f.log.clear();
        f.form.PauseMenu2_Click();
        QCOMPARE(f.log.calls, paused());
    }
};

QTEST_GUILESS_MAIN(TestSequencerPause)
#include "test_sequencer_pause.moc"
