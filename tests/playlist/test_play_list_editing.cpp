// Remove, Move Up, Move Down, New and the click in the list: what they do to the entries, the
// selection and the focus entry, which boxes they show and which controls they switch.

#include "play_list_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Five one-letter entries, so expected orders can be written out in full.
const QStringList Five{"a", "b", "c", "d", "e"};
const QString NoneSelected =
    QStringLiteral("No file is currently selected.  Please select the file you wish to remove.");
const QString AlreadyFirst = QStringLiteral("The selected file is already the first in the list.");
const QString AlreadyLast = QStringLiteral("The selected file is already the last in your list.");

} // namespace

// Each test fills the list through PlayListFixture, sets the selection and the focus entry
// directly on the model, calls one editor action, and then compares the entries, selection, focus,
// messages and control switches.
class TestPlayListEditing : public QObject {
    Q_OBJECT

private slots:
    void remove_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("changes");

        // Removing b and d moves the focus entry e from row 4 to row 2, because two rows ahead of
        // it went away.
        QTest::newRow("entries 1 and 3 of five")
            << Five << QList<int>{1, 3} << 4 << QStringList{"a", "c", "e"} << 2 << QString()
            << QStringList{"Command4 off"};
        // When the focus entry itself is removed, no entry takes the focus and the index becomes
        // -1.
        QTest::newRow("the focus entry among the removed")
            << Five << QList<int>{0, 2} << 2 << QStringList{"b", "d", "e"} << -1 << QString()
            << QStringList{"Command4 off"};
        QTest::newRow("a range and a single one")
            << Five << QList<int>{0, 1, 2, 4} << -1 << QStringList{"d"} << -1 << QString()
            << QStringList{"Command4 off"};
        // An empty list also switches off the Play button and the Play menu entry, before Remove
        // is switched off.
        QTest::newRow("every entry")
            << Five << QList<int>{0, 1, 2, 3, 4} << 1 << QStringList{} << -1 << QString()
            << QStringList{"Command2 off", "playmenu2 off", "Command4 off"};
        // With nothing selected, the list is left as it was and the only effect is the message; no
        // control is switched.
        QTest::newRow("none selected")
            << Five << QList<int>{} << 1 << Five << 1 << NoneSelected << QStringList{};
        // An empty list gets its own message in place of the one for having nothing selected.
        QTest::newRow("empty list")
            << QStringList{} << QList<int>{} << -1 << QStringList{} << -1
            << QStringLiteral("There are no files currently loaded.") << QStringList{};
    }
    void remove() {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, selected);
        QFETCH(int, focus);
        QFETCH(QStringList, after);
        QFETCH(int, focusAfter);
        QFETCH(QString, message);
        QFETCH(QStringList, changes);
        PlayListFixture f;
        f.fill(before);
        f.playList.select(selected);
        f.playList.setListIndex(focus);
        // Calling selectionChanged brings the editor to the state after a click, which enables
        // Remove. The record is then cleared, so that only Remove's own switches are compared.
        f.editor.selectionChanged();
        f.enabledChanges.clear();

        f.editor.removeSelected();

        QCOMPARE(f.entries(), after);
        // After Remove nothing is selected, in every row of the table.
        QCOMPARE(f.playList.selectedRows(), QList<int>{});
        QCOMPARE(f.playList.listIndex(), focusAfter);
        QCOMPARE(f.enabledChanges, changes);
        QCOMPARE(f.messageTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        for (const ShownMessage& m : f.messages.shown)
            QCOMPARE(m.style, MessageStyle{});
    }

    // The moves act on the focus entry alone, whatever is selected.
    void move_data() {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("focusAfter");
        QTest::addColumn<QString>("message");

        const QStringList three{"a", "b", "c"};
        // Up swaps the focus entry with the one above it, and the focus follows the moved entry
        // from 3 to 2.
        QTest::newRow("up from 3")
            << true << Five << QList<int>{} << 3 << QStringList{"a", "b", "d", "c", "e"}
            << QList<int>{} << 2 << QString();
        QTest::newRow("up from the last")
            << true << Five << QList<int>{} << 4 << QStringList{"a", "b", "c", "e", "d"}
            << QList<int>{} << 3 << QString();
        QTest::newRow("up from 0")
            << true << Five << QList<int>{0} << 0 << Five << QList<int>{0} << 0 << AlreadyFirst;
        // Selected row 2 is not touched, because only the focus entry and its neighbour trade
        // places.
        QTest::newRow("up with 2 selected and the focus on 4")
            << true << Five << QList<int>{2} << 4 << QStringList{"a", "b", "c", "e", "d"}
            << QList<int>{2} << 3 << QString();
        // The selection flag moves with its entry, so row 3's flag ends up on row 2.
        QTest::newRow("up keeps a selected entry selected")
            << true << Five << QList<int>{3} << 3 << QStringList{"a", "b", "d", "c", "e"}
            << QList<int>{2} << 2 << QString();
        // Here the neighbour carries the flag and takes it down to row 3.
        QTest::newRow("up past a selected entry, which keeps its flag")
            << true << Five << QList<int>{2} << 3 << QStringList{"a", "b", "d", "c", "e"}
            << QList<int>{3} << 2 << QString();
        // With no focus entry, Up does nothing and shows nothing.
        QTest::newRow("up with no focus")
            << true << Five << QList<int>{2} << -1 << Five << QList<int>{2} << -1 << QString();
        QTest::newRow("up on an empty list") << true << QStringList{} << QList<int>{} << -1
                                             << QStringList{} << QList<int>{} << -1 << QString();
        QTest::newRow("down from 0 of three")
            << false << three << QList<int>{} << 0 << QStringList{"b", "a", "c"} << QList<int>{}
            << 1 << QString();
        QTest::newRow("down with 0 selected and the focus on 1")
            << false << three << QList<int>{0} << 1 << QStringList{"a", "c", "b"} << QList<int>{0}
            << 2 << QString();
        QTest::newRow("down from the last")
            << false << three << QList<int>{2} << 2 << three << QList<int>{2} << 2 << AlreadyLast;
        QTest::newRow("down with no focus")
            << false << three << QList<int>{1} << -1 << three << QList<int>{1} << -1 << QString();
        // Down on an empty list still shows AlreadyLast, while Up on an empty list stays silent.
        QTest::newRow("down on an empty list")
            << false << QStringList{} << QList<int>{} << -1 << QStringList{} << QList<int>{} << -1
            << AlreadyLast;
        QTest::newRow("down in a list of one")
            << false << QStringList{"a"} << QList<int>{} << 0 << QStringList{"a"} << QList<int>{}
            << 0 << AlreadyLast;
    }
    void move() {
        QFETCH(bool, up);
        QFETCH(QStringList, before);
        QFETCH(QList<int>, selected);
        QFETCH(int, focus);
        QFETCH(QStringList, after);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, focusAfter);
        QFETCH(QString, message);
        PlayListFixture f;
        f.fill(before);
        f.playList.select(selected);
        f.playList.setListIndex(focus);
        // Confirms the model took the focus index, because an out-of-range index would have turned
        // it into -1.
        QCOMPARE(f.playList.listIndex(), focus);

        up ? f.editor.moveUp() : f.editor.moveDown();

        QCOMPARE(f.entries(), after);
        QCOMPARE(f.playList.selectedRows(), selectedAfter);
        QCOMPARE(f.playList.listIndex(), focusAfter);
        QCOMPARE(f.messageTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        for (const ShownMessage& m : f.messages.shown)
            QCOMPARE(m.style, MessageStyle{});
        // Moves never switch any control.
        QCOMPARE(f.enabledChanges, QStringList{});
    }

    void newEmptiesOnlyTheList() {
        PlayListFixture f;
        f.add(inFolder("/m", {"a.mp3", "b.mp3"}));
        f.playList.select({1});
        f.playList.setListIndex(1);
        f.editor.selectionChanged();
        f.enabledChanges.clear();

        // Beyond clearing the list, New switches no control, so Play and Remove stay enabled from
        // before.
        f.editor.newList();

        QCOMPARE(f.playList.count(), 0);
        QCOMPARE(f.playList.listIndex(), -1);
        QCOMPARE(f.playList.selectedRows(), QList<int>{});
        QVERIFY(f.dialog.fileNames.isEmpty());
        QCOMPARE(f.enabledChanges, QStringList{});
        QVERIFY(f.controls.isEnabled(Control::Command2));
        QVERIFY(f.controls.isEnabled(Control::playmenu2));
        QVERIFY(f.controls.isEnabled(Control::Command4));
        QCOMPARE(f.messages.shown.size(), 0);

        // The emptied list takes new entries from the start, with no focus.
        f.add({"/m/c.mp3"});
        QCOMPARE(f.entries(), QStringList{"/m/c.mp3"});
        // Entries added after New do not take the focus.
        QCOMPARE(f.playList.listIndex(), -1);
    }

    void clickEnablesRemove() {
        PlayListFixture f;
        f.fill(Five);

        f.editor.selectionChanged();

        // A click switches on Remove even when nothing is selected.
        QCOMPARE(f.enabledChanges, QStringList{"Command4 on"});
    }

    // Reading outside the list gives the empty text; the list refuses indexes it does not have.
    void outsideTheList() {
        PlayListFixture f;
        f.fill({"a", "b"});

        QCOMPARE(f.playList.text(-1), QString());
        QCOMPARE(f.playList.text(2), QString());
        QVERIFY(!f.playList.isSelected(2));
        // Inserting is allowed at rows 0 to count; 3 is past the end and -1 is before the start.
        QVERIFY(!f.playList.insert("x", 3));
        QVERIFY(!f.playList.insert("x", -1));
        QVERIFY(!f.playList.remove(2));
        // An out-of-range focus index is not kept; the focus becomes -1.
        f.playList.setListIndex(2);
        QCOMPARE(f.playList.listIndex(), -1);
        // Inserting at the count appends the entry.
        QVERIFY(f.playList.insert("x", 2));
        QCOMPARE(f.entries(), (QStringList{"a", "b", "x"}));
    }
};

QTEST_GUILESS_MAIN(TestPlayListEditing)
#include "test_play_list_editing.moc"
