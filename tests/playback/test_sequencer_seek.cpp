// Seeking to the next and previous entries, which rely on two advances (one now, one when
// the stop's end of playback arrives), and playing from the selected entry.

#include "sequencer_tables.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

const QString LastFile = QStringLiteral("The current file is the last file in your list.");
const QString FirstFile = QStringLiteral(
    "You are currently playing the first file, and therefore cannot seek to the previous file.");

QString message(const QString& text) {
    return QStringLiteral("message(%1)").arg(text);
}

// Playing, the window is hidden in the tray: a box asks for the foreground first.
const QString Foreground = QStringLiteral("window.takeForeground");

QString path(int index) {
    return QStringLiteral("/m/%1.mp3").arg(index);
}

// Ends each playback as it runs until nothing plays any more; returns what was loaded.
QStringList playToQuiet(FormFixture& f) {
    while (f.player.playing)
        f.endPlayback();
    return f.log.filtered(QStringLiteral("player.load"));
}

} // namespace

class TestSequencerSeek : public QObject {
    Q_OBJECT

private slots:
    void seek_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("playing"); // -1: stopped, never played
        QTest::addColumn<Control>("handler");
        QTest::addColumn<QStringList>("now");   // the trace of the seek itself
        QTest::addColumn<QStringList>("later"); // once the stop's end of playback has arrived
        QTest::addColumn<int>("track");

        const Control next = Control::NextMenu;
        const Control prev = Control::PrevMenu;
        const QString stop = QStringLiteral("player.stop");
        QTest::newRow("next from 2 of 5")
            << 5 << 2 << next << QStringList{stop} + loadAndStart(path(2)) << loadAndStart(path(3))
            << 3;
        QTest::newRow("next from 0 of 2")
            << 2 << 0 << next << QStringList{stop} + loadAndStart(path(0)) << loadAndStart(path(1))
            << 1;
        QTest::newRow("next from the last")
            << 5 << 4 << next << QStringList{Foreground, message(LastFile)} << QStringList() << 4;
        QTest::newRow("next with an empty list")
            << 0 << -1 << next << QStringList{message(LastFile)} << QStringList() << -1;
        // -1 goes to -2, the advance reads index -1 and starts nothing.
        QTest::newRow("next while stopped")
            << 3 << -1 << next << QStringList{stop} << QStringList() << -1;
        // The first advance reads index -1 and starts nothing; the second starts entry 0.
        QTest::newRow("prev from 1")
            << 5 << 1 << prev << QStringList{stop} << loadAndStart(path(0)) << 0;
        QTest::newRow("prev from 3 of 5")
            << 5 << 3 << prev << QStringList{stop} + loadAndStart(path(1)) << loadAndStart(path(2))
            << 2;
        QTest::newRow("prev from the last")
            << 3 << 2 << prev << QStringList{stop} + loadAndStart(path(0)) << loadAndStart(path(1))
            << 1;
        QTest::newRow("prev from 0")
            << 3 << 0 << prev << QStringList{Foreground, message(FirstFile)} << QStringList() << 0;
        QTest::newRow("prev while stopped")
            << 3 << -1 << prev << QStringList{message(FirstFile)} << QStringList() << -1;
    }

    // A seek changes no control, and a refused one calls nothing on the player.
    void seek() {
        QFETCH(int, count);
        QFETCH(int, playing);
        QFETCH(Control, handler);
        QFETCH(QStringList, now);
        QFETCH(QStringList, later);
        QFETCH(int, track);
        FormFixture f;
        startAt(f, numberedPaths(count), playing);

        f.form.run(handler);
        QCOMPARE(f.log.calls, now);

        f.log.clear();
        FormFixture::settle();
        QCOMPARE(f.log.calls, later);
        QCOMPARE(f.currentTrack(), track);
        QVERIFY(!f.stopRequested());
        for (const ShownMessage& shown : f.messages.shown) {
            QCOMPARE(shown.style, MessageStyle{});
            QCOMPARE(shown.title, QString());
        }
    }

    // The list ended by itself, then an entry was played from the selection and the entry
    // before it removed: a seek's stop ends in the next file, never in a stop nobody asked
    // for, so the controls go on showing playing and the list goes on after that file.
    void seekAfterTheListEndedByItself() {
        FormFixture f;
        startAt(f, numberedPaths(5), 4);
        f.endPlayback(); // the list ends by itself
        f.form.playList().setListIndex(1);
        f.form.playfromcurrentmenu_Click();
        f.form.playList().select({0});
        f.form.Toolbar1_ButtonClick(ToolbarButton::Remove);
        QCOMPARE(f.form.playList().text(0), path(1));
        f.log.clear();

        f.form.nextmenu_Click();
        FormFixture::settle();

        // The stop and the first advance restart the entry at index 1, the stop's end moves
        // on to index 2.
        QCOMPARE(f.log.calls, QStringList{QStringLiteral("player.stop")} + loadAndStart(path(2)) +
                                  loadAndStart(path(3)));
        QCOMPARE(f.currentTrack(), 2);
        QVERIFY(!f.stopRequested());
        QCOMPARE(f.caption(Control::Command2), QStringLiteral("&Stop"));
        QCOMPARE(f.caption(Control::playmenu2), QStringLiteral("&Stop"));
        for (Control seek :
             {Control::NextMenu, Control::PrevMenu, Control::NextTray, Control::PrevTray})
            QVERIFY2(f.isEnabled(seek), qPrintable(sonavek::objectName(seek)));

        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, loadAndStart(path(4)));
        f.log.clear();
        f.endPlayback();
        QCOMPARE(f.log.calls, endOfListTable());
    }

    // The entry that plays ends while a seek's message is open: that end is handled inside
    // the box, and the seek does nothing more once the box closes.
    void playbackEndsWhileSeekMessageIsOpen_data() {
        QTest::addColumn<int>("playing");
        QTest::addColumn<Control>("handler");
        QTest::addColumn<QStringList>("trace");
        QTest::addColumn<int>("track");
        QTest::newRow("next on the last")
            << 1 << Control::NextMenu
            << QStringList{Foreground, message(LastFile)} + endOfListTable() << -1;
        QTest::newRow("prev on the first")
            << 0 << Control::PrevMenu
            << QStringList{Foreground, message(FirstFile)} + loadAndStart(path(1)) << 1;
    }

    void playbackEndsWhileSeekMessageIsOpen() {
        QFETCH(int, playing);
        QFETCH(Control, handler);
        QFETCH(QStringList, trace);
        QFETCH(int, track);
        FormFixture f;
        startAt(f, numberedPaths(2), playing);
        f.messages.onShow = [&f] { f.endPlayback(); };

        f.form.run(handler);
        FormFixture::settle();

        QCOMPARE(f.log.calls, trace);
        QCOMPARE(f.currentTrack(), track);
    }

    // Whether playback goes on after the selected entry depends on how the last playback
    // ended: after a stop whose end has arrived, or the list's end by itself, it goes on to the
    // end of the list; after a stop with nothing playing (a halted list) the flag is still set
    // and the selected entry's end completes that stop.
    void playFromSelected_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<bool>("endOfList"); // else the stop completes after the entry

        const auto loads = [](std::initializer_list<int> entries) {
            QStringList list;
            for (int e : entries)
                list << QStringLiteral("player.load(%1)").arg(path(e));
            return list;
        };
        QTest::newRow("after a stop, focus 3") << "stopped" << 3 << loads({3, 4, 5}) << true;
        QTest::newRow("after the list ended, focus 3") << "ended" << 3 << loads({3, 4, 5}) << true;
        QTest::newRow("never played, no focus")
            << "fresh" << -1 << loads({0, 1, 2, 3, 4, 5}) << true;
        QTest::newRow("after a stop, no focus")
            << "stopped" << -1 << loads({0, 1, 2, 3, 4, 5}) << true;
        // No stop first: loading the new entry replaces the one that plays.
        QTest::newRow("while entry 1 plays, focus 4") << "playing" << 4 << loads({4, 5}) << true;
        QTest::newRow("while entry 1 plays, no focus")
            << "playing" << -1 << loads({2, 3, 4, 5}) << true;
        QTest::newRow("after a stop of a halted list, focus 5")
            << "halted" << 5 << loads({5}) << false;
    }

    void playFromSelected() {
        QFETCH(QString, before);
        QFETCH(int, focus);
        QFETCH(QStringList, loads);
        QFETCH(bool, endOfList);
        FormFixture f;
        QStringList paths = numberedPaths(6);
        if (before == QLatin1String("halted"))
            paths[1] = QStringLiteral("/m/notes.txt");
        startAt(f, paths,
                before == QLatin1String("fresh")     ? -1
                : before == QLatin1String("playing") ? 1
                                                     : 0);
        if (before == QLatin1String("stopped") || before == QLatin1String("halted")) {
            if (before == QLatin1String("halted"))
                f.endPlayback();
            f.form.Command7_Click();
            FormFixture::settle();
        } else if (before == QLatin1String("ended")) {
            playToQuiet(f);
        }
        f.form.playList().setListIndex(focus);
        f.log.clear();

        f.form.playfromcurrentmenu_Click();

        // The table follows the advance; the window is not hidden, and neither the tray's
        // play caption nor its pause entry changes.
        QCOMPARE(f.changes(), playFromSelectedTable());
        QCOMPARE(f.log.calls.mid(0, 2),
                 (QStringList{loads.first(), QStringLiteral("player.start")}));
        QCOMPARE(f.log.filtered(QStringLiteral("window.")), QStringList());

        QCOMPARE(playToQuiet(f), loads);
        QCOMPARE(f.changes().mid(playFromSelectedTable().size()),
                 endOfList ? endOfListTable() : stopCompletedTable());
        QVERIFY(!f.stopRequested());
        QCOMPARE(f.currentTrack(), -1);
    }

    // The playback index goes back to -1 between the fifth and sixth rows of the
    // stop-completed table, which shows when a stop completes after a selected entry (after a
    // stop of a halted list, whose flag is still set).
    void stopCompletedSetsTrackMidTable() {
        FormFixture f;
        QStringList paths = numberedPaths(6);
        paths[1] = QStringLiteral("/m/notes.txt");
        startAt(f, paths, 0);
        f.endPlayback(); // halts on entry 1
        f.form.Command7_Click();
        FormFixture::settle();
        f.form.playList().setListIndex(3);
        f.form.playfromcurrentmenu_Click();
        QList<qint32> tracks;
        QObject::connect(&f.form.controls(), &ControlState::changed, &f.form,
                         [&] { tracks << f.currentTrack(); });
        f.log.clear();

        f.endPlayback();

        QCOMPARE(f.log.calls, stopCompletedTable());
        QCOMPARE(tracks, (QList<qint32>{3, 3, 3, 3, 3, -1, -1, -1, -1, -1, -1}));
    }
};

QTEST_GUILESS_MAIN(TestSequencerSeek)
#include "test_sequencer_seek.moc"
