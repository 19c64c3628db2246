// Playing the list through to its end, halting on an entry that is not an MP3 or MP2 file,
// and stopping: the player calls and the order of each control-state table.

#include "sequencer_tables.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestSequencerPlay : public QObject {
    Q_OBJECT

private slots:
    void playWithEmptyList() {
        FormFixture f;
        f.load();

        f.form.Command2_Click();

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(You must have at least one MP3 file in the "
                                            "list in order to play.)")});
        QCOMPARE(f.messages.shown[0].style, MessageStyle{});
        QCOMPARE(f.messages.shown[0].title, QString());
        QVERIFY(f.window.visible);
    }

    void playTable() {
        FormFixture f;
        startAt(f, numberedPaths(2), -1);

        f.form.Command2_Click();

        const QStringList expected =
            playTableBeforeAdvance() + loadAndStart(QStringLiteral("/m/0.mp3")) +
            playTableAfterAdvance() +
            QStringList{QStringLiteral("window.hide"), QStringLiteral("tray.add")};
        QCOMPARE(f.log.calls, expected);
        QCOMPARE(f.currentTrack(), 0);
        QVERIFY(!f.stopRequested());
    }

    // Each entry starts when the one before it ends, loaded by its path exactly as stored;
    // after the last one the end-of-list table applies and the player hears nothing more.
    void playsThroughToTheEnd() {
        const QStringList paths = {QStringLiteral("C:\\Music\\a.mp3"),
                                   QStringLiteral("C:\\Music\\b.MP2"),
                                   QStringLiteral("C:\\Music\\c.mp3")};
        FormFixture f;
        startAt(f, paths, -1);
        f.form.Command2_Click();
        QCOMPARE(f.playerCalls(), loadAndStart(paths[0]));

        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, loadAndStart(paths[1]));
        QCOMPARE(f.currentTrack(), 1);

        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, loadAndStart(paths[2]));

        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, endOfListTable());
        QCOMPARE(f.currentTrack(), -1);
        // Nothing plays whose end could complete a stop: none is asked for.
        QVERIFY(!f.stopRequested());
        // The window stays in the tray.
        QVERIFY(!f.window.visible);
        QVERIFY(f.tray.shown);

        f.log.clear();
        FormFixture::settle();
        QCOMPARE(f.log.calls, QStringList());
    }

    // Which entries the advance hands to the player: the extension, in any letter case, of
    // the name alone.
    void advanceAcceptsMp3AndMp2_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("played");
        QTest::newRow("mp3") << "/m/a.mp3" << true;
        QTest::newRow("upper-case MP2") << "C:\\Music\\b.MP2" << true;
        QTest::newRow("mixed case") << "/m/a.Mp3" << true;
        QTest::newRow("no directory") << "song.mp3" << true;
        QTest::newRow("two dots") << "/m/a.b.mp2" << true;
        QTest::newRow("text file") << "C:\\Music\\notes.txt" << false;
        QTest::newRow("no extension") << "/m/mp3" << false;
        QTest::newRow("dot in the directory only") << "/m.mp3/song" << false;
        QTest::newRow("trailing space") << "/m/a.mp3 " << false;
        QTest::newRow("mp3 with more letters") << "/m/a.mp3x" << false;
    }

    void advanceAcceptsMp3AndMp2() {
        QFETCH(QString, path);
        QFETCH(bool, played);
        FormFixture f;
        startAt(f, {path}, -1);

        f.form.Command2_Click();

        QCOMPARE(f.playerCalls(), played ? loadAndStart(path) : QStringList());
        // Either way the controls show playing and the window goes to the tray.
        QCOMPARE(f.caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(f.currentTrack(), 0);
        QVERIFY(f.tray.shown);
    }

    // An entry that is not an MP3 or MP2 file halts the list: nothing more happens until Stop,
    // which has no playback to end, so no end of playback follows.
    void haltsOnOtherFiles() {
        FormFixture f;
        startAt(f,
                {QStringLiteral("C:\\Music\\a.mp3"), QStringLiteral("C:\\Music\\notes.txt"),
                 QStringLiteral("C:\\Music\\c.mp3")},
                0);

        f.endPlayback();
        QCOMPARE(f.log.calls, QStringList());
        QCOMPARE(f.currentTrack(), 1);
        QVERIFY(!f.stopRequested());
        QCOMPARE(f.caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(f.caption(Control::playmenu2), QStringLiteral("&Stop"));

        f.form.Command2_Click();
        FormFixture::settle();
        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("player.stop")} + stopTable() + pauseOffered());
        QCOMPARE(f.currentTrack(), -1);
        QVERIFY(f.stopRequested());
        // No stop-completed table: Remove stays as it was while playing.
        QVERIFY(!f.isEnabled(Control::Command4));
    }

    // Stop sets its flag after the stop call; the playback's end, arriving later, completes
    // the stop instead of advancing.
    void stopThenPlaybackEnds_data() {
        QTest::addColumn<Control>("handler");
        QTest::newRow("STOP button") << Control::Command7;
        QTest::newRow("Play/Stop toggle") << Control::Command2;
    }

    void stopThenPlaybackEnds() {
        QFETCH(Control, handler);
        FormFixture f;
        startAt(f, numberedPaths(5), 3);

        f.form.run(handler);
        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("player.stop")} + stopTable() + pauseOffered());
        QCOMPARE(f.currentTrack(), -1);
        QVERIFY(f.stopRequested());

        f.log.clear();
        FormFixture::settle();
        QCOMPARE(f.log.calls, stopCompletedTable());
        QCOMPARE(f.currentTrack(), -1);
        QVERIFY(!f.stopRequested());
        // Stopping leaves the window where it is.
        QVERIFY(f.tray.shown);
    }

    // Play again after a stop starts from the first entry.
    void playAfterStop() {
        FormFixture f;
        startAt(f, numberedPaths(3), 2);
        f.form.Command7_Click();
        FormFixture::settle();
        f.log.clear();

        f.form.Command2_Click();

        QCOMPARE(f.playerCalls(), loadAndStart(QStringLiteral("/m/0.mp3")));
        QVERIFY(!f.stopRequested());
        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.playerCalls(), loadAndStart(QStringLiteral("/m/1.mp3")));
    }

    // As a file's end draws near, the player hears which files the next advances will start,
    // so the two join without a gap: every entry up to one the list halts at, since entries
    // that cannot be opened are passed over; none when the list or a stop ends there.
    void tellsThePlayerWhatFollows_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("playing");
        QTest::addColumn<QStringList>("queued");
        const QStringList three = numberedPaths(3);
        QTest::newRow("first of three")
            << three << 0 << QStringList{"player.queueNext(/m/1.mp3, /m/2.mp3)"};
        QTest::newRow("second of three") << three << 1 << QStringList{"player.queueNext(/m/2.mp3)"};
        QTest::newRow("the last") << three << 2 << QStringList{};
        QTest::newRow("an MP2, upper case") << QStringList{"/m/a.mp3", "/m/B.MP2"} << 0
                                            << QStringList{"player.queueNext(/m/B.MP2)"};
        QTest::newRow("next is no audio file")
            << QStringList{"/m/a.mp3", "/m/notes.txt", "/m/c.mp3"} << 0 << QStringList{};
        QTest::newRow("up to the entry that halts the list")
            << QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp2", "/m/notes.txt", "/m/d.mp3"} << 0
            << QStringList{"player.queueNext(/m/b.mp3, /m/c.mp2)"};
    }
    void tellsThePlayerWhatFollows() {
        QFETCH(QStringList, entries);
        QFETCH(int, playing);
        QFETCH(QStringList, queued);
        FormFixture f;
        startAt(f, entries, playing);

        f.player.endSoon();
        FormFixture::settle();

        QCOMPARE(f.log.calls, queued);
        // The advance that follows the end starts that same file.
        f.log.clear();
        f.endPlayback();
        if (!queued.isEmpty())
            QCOMPARE(f.playerCalls().value(0),
                     QStringLiteral("player.load(%1)").arg(entries.value(playing + 1)));
    }

    // Playing from the selection after the list's end goes on to the next entry when the list
    // ended by itself. When the command itself reaches the end (no focus while the last
    // entry plays) that entry still plays: its end completes a stop, and nothing follows it.
    void whatFollowsPlayFromSelectedAfterTheEnd_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("atItsEnd");
        QTest::newRow("after the list ended by itself, focus 0")
            << "by itself" << 0 << QStringList{"player.queueNext(/m/1.mp3, /m/2.mp3)"}
            << loadAndStart(QStringLiteral("/m/1.mp3"));
        QTest::newRow("no focus while the last entry plays")
            << "by the command" << -1 << QStringList{} << stopCompletedTable();
    }
    void whatFollowsPlayFromSelectedAfterTheEnd() {
        QFETCH(QString, end);
        QFETCH(int, focus);
        QFETCH(QStringList, queued);
        QFETCH(QStringList, atItsEnd);
        FormFixture f;
        startAt(f, numberedPaths(3), 2);
        if (end == QLatin1String("by itself"))
            f.endPlayback();
        f.form.playList().setListIndex(focus);
        f.form.playfromcurrentmenu_Click();
        QCOMPARE(f.stopRequested(), end != QLatin1String("by itself"));
        f.log.clear();

        f.player.endSoon();
        FormFixture::settle();
        QCOMPARE(f.log.calls, queued);

        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, atItsEnd);
    }

    // A player that cannot reach any sound output says so once per Play, not once per file.
    void oneOutputWarningPerPlay() {
        FormFixture f;
        startAt(f, numberedPaths(2), -1);
        const QString reason = QStringLiteral("No sound output could be opened.");

        f.form.Command2_Click();
        emit f.player.outputUnavailable(reason);
        f.endPlayback();
        emit f.player.outputUnavailable(reason);
        f.endPlayback();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, reason);
        QCOMPARE(f.messages.shown[0].style, MessageStyle::warning());
        QCOMPARE(f.messages.shown[0].title, QString());

        f.form.Command2_Click();
        emit f.player.outputUnavailable(reason);
        QCOMPARE(f.messages.shown.size(), 2);
    }

    // Play From Currently Selected is a command of its own: one warning for it too.
    void oneOutputWarningPerPlayFromSelected() {
        FormFixture f;
        startAt(f, numberedPaths(3), -1);
        const QString reason = QStringLiteral("No sound output could be opened.");
        f.form.Command2_Click();
        emit f.player.outputUnavailable(reason);
        f.form.Command7_Click();
        FormFixture::settle();
        QCOMPARE(f.messages.shown.size(), 1);

        f.form.playList().setListIndex(1);
        f.form.playfromcurrentmenu_Click();
        emit f.player.outputUnavailable(reason);
        f.endPlayback();
        emit f.player.outputUnavailable(reason);
        QCOMPARE(f.messages.shown.size(), 2);

        f.form.playfromcurrentmenu_Click();
        emit f.player.outputUnavailable(reason);
        QCOMPARE(f.messages.shown.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSequencerPlay)
#include "test_sequencer_play.moc"
