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

    // Stop and Play leave the pause captions as they were: after a stop while paused the
    // next toggle resumes.
    void captionsOutliveStopAndPlay() {
        FormFixture f;
        startAt(f, numberedPaths(2), 0);
        f.form.PauseMenu2_Click();
        f.form.Command7_Click();
        FormFixture::settle();

        QVERIFY(!f.isEnabled(Control::PauseMenu2));
        QVERIFY(!f.isEnabled(Control::PauseTray));
        QCOMPARE(f.caption(Control::PauseMenu2), QStringLiteral("&Resume"));
        QCOMPARE(f.caption(Control::PauseTray), QStringLiteral("Resume"));
        QCOMPARE(f.caption(Control::Command3), QStringLiteral("&Resume"));

        f.form.Command2_Click();
        f.log.clear();
        f.form.PauseMenu2_Click();
        QCOMPARE(f.log.calls, resumed());
    }
};

QTEST_GUILESS_MAIN(TestSequencerPause)
#include "test_sequencer_pause.moc"
