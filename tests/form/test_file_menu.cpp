// Opening the File menu sets its entries' enabled flags from the list's size and selection,
// in a fixed order, and touches nothing else.

#include "form/command_table.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestFileMenu : public QObject {
    Q_OBJECT

private slots:
    void emptyList() {
        FormFixture f;
        f.load();
        // Entries were there and all went: only the count matters.
        f.add(numberedPaths(2));
        // After NewMenu_Click the list holds no entries.
        f.form.NewMenu_Click();
        f.log.clear();

        f.form.menuOpening(Control::filemenu2);

        // All ten entries are disabled, in exactly this order, with no other line. AddMenu and
        // every caption are left untouched.
        QCOMPARE(
            f.log.calls,
            setEnabled({Control::NextMenu, Control::PrevMenu, Control::NextTray, Control::PrevTray,
                        Control::playmenu2, Control::SavePlayListMenu, Control::RemoveMenu,
                        Control::MoveUpMenu, Control::MoveDownMenu, Control::playfromcurrentmenu},
                       false));
    }

    void listWithEntries_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("playFromSelected");
        QTest::addColumn<bool>("moveUp");
        QTest::addColumn<bool>("moveDown");

        // Rules read off the rows: Remove needs any selection. Play-from-selected and the two
        // moves need exactly one selected row. Move up also needs that row not to be first, move
        // down not to be last; the middle of three enables all four.
        QTest::newRow("one, not selected") << 1 << QList<int>{} << 0 //
                                           << false << false << false << false;
        QTest::newRow("one, selected") << 1 << QList<int>{0} << 0 //
                                       << true << true << false << false;
        QTest::newRow("three, none selected") << 3 << QList<int>{} << 1 //
                                              << false << false << false << false;
        QTest::newRow("three, first selected") << 3 << QList<int>{0} << 0 //
                                               << true << true << false << true;
        QTest::newRow("three, middle selected") << 3 << QList<int>{1} << 1 //
                                                << true << true << true << true;
        QTest::newRow("three, last selected") << 3 << QList<int>{2} << 2 //
                                              << true << true << true << false;
        QTest::newRow("three, first and last selected") << 3 << QList<int>{0, 2} << 2 //
                                                        << true << false << false << false;
        // The focus plays no part: only the selection counts.
        QTest::newRow("three, last selected, focus on first") << 3 << QList<int>{2} << 0 //
                                                              << true << true << true << false;
        QTest::newRow("three, all selected") << 3 << QList<int>{0, 1, 2} << 1 //
                                             << true << false << false << false;
    }

    void listWithEntries() {
        QFETCH(int, count);
        QFETCH(QList<int>, selected);
        QFETCH(int, focus);
        QFETCH(bool, remove);
        QFETCH(bool, playFromSelected);
        QFETCH(bool, moveUp);
        QFETCH(bool, moveDown);
        FormFixture f;
        f.load();
        f.add(numberedPaths(count));
        f.form.playList().setListIndex(focus);
        f.form.playList().select(selected);

        f.form.menuOpening(Control::filemenu2);

        // The next and previous entries need at least two entries, so a one-entry list disables
        // all four.
        const bool seek = count > 1;
        // The expected order is Play and Save enabled, then the four seek entries, then Remove,
        // play-from-selected, move up and move down. Since the whole log is compared, no other
        // line may appear.
        const QStringList expected =
            setEnabled({Control::playmenu2, Control::SavePlayListMenu}, true) +
            setEnabled({Control::NextMenu, Control::PrevMenu, Control::NextTray, Control::PrevTray},
                       seek) +
            QStringList{setEnabled(Control::RemoveMenu, remove),
                        setEnabled(Control::playfromcurrentmenu, playFromSelected),
                        setEnabled(Control::MoveUpMenu, moveUp),
                        setEnabled(Control::MoveDownMenu, moveDown)};
        QCOMPARE(f.log.calls, expected);
    }

    // While the list plays, the update enables Play whatever its caption, and leaves Add, the
    // pause entry and every caption as playback set them.
    void duringPlayback() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(1));
        // One entry started playing, which left Play captioned "&Stop", Add disabled and Pause
        // enabled before the menu opens.
        f.form.Command2_Click();
        f.log.clear();

        f.form.menuOpening(Control::filemenu2);

        QVERIFY(f.isEnabled(Control::playmenu2));
        QCOMPARE(f.caption(Control::playmenu2), QStringLiteral("&Stop"));
        QVERIFY(!f.isEnabled(Control::AddMenu));
        QVERIFY(f.isEnabled(Control::PauseMenu2));
        // One entry: no seeking, also during playback.
        QVERIFY(!f.isEnabled(Control::NextMenu));
        QVERIFY(!f.isEnabled(Control::PrevTray));
        // No line for AddMenu or PauseMenu2 means the update left them as playback set them, not
        // merely the same value rewritten.
        QCOMPARE(f.log.filtered(QStringLiteral("set(AddMenu")), QStringList());
        QCOMPARE(f.log.filtered(QStringLiteral("set(PauseMenu2")), QStringList());
    }

    // The Help menu's opening runs nothing.
    void helpMenuOpening() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(2));
        // Two entries make a File-menu update visible if one ran, yet the Help menu's opening must
        // log nothing.
        f.form.menuOpening(Control::HelpMenu);
        QCOMPARE(f.log.calls, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFileMenu)
#include "test_file_menu.moc"
