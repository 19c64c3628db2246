// Every button, menu entry, tray entry and toolbar button reaches exactly its operation; a
// disabled entry or a control without an operation runs nothing.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

// Lets Handler, a pointer to a form member function, be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(sonavek::Handler)

namespace {

// One entry with the focus, nothing selected, stopped: a state in which each operation
// leaves a trace of its own.
void loadWithOneEntry(FormFixture& f) {
    f.load();
    f.add({QStringLiteral("/m/a.mp3")});
    // Gives the focus to row 0 without selecting it, so Remove and the move entries meet "nothing
    // selected".
    f.form.playList().setListIndex(0);
}

void setEveryControl(FormFixture& f, bool enabled) {
    // Covers every row of commandTable, separators and menus included. The log is cleared
    // afterwards, so these set lines never reach a comparison.
    for (const CommandRow& row : commandTable())
        f.form.controls().setEnabled(row.id, enabled);
    f.log.clear();
}

// Skips "set(" lines, so an operation that first changes control state still matches by its first
// outside call. Returns an empty string when nothing else was logged.
QString firstCall(const FormFixture& f) {
    for (const QString& line : f.log.calls)
        if (!line.startsWith(QLatin1String("set(")))
            return line;
    return {};
}

} // namespace

class TestCommandRouting : public QObject {
    Q_OBJECT

private slots:
    // The table is indexed by control: every row sits at its own control's place.
    void tableHoldsEveryControlInOrder() {
        // Holds only if commandTable has ControlCount rows and row i carries Control(i). choose
        // and setEnabled both look rows up by control.
        for (std::size_t i = 0; i < ControlCount; ++i)
            QCOMPARE(commandTable()[i].id, Control(i));
    }

    // entry: what the user chooses; operation: the handler it must come to, and nothing else;
    // call: how the first thing that operation does starts, in the state above.
    void entryRunsItsOperation_data() {
        QTest::addColumn<Control>("entry");
        QTest::addColumn<Handler>("operation");
        QTest::addColumn<QString>("call");

        // These are prefixes checked with startsWith, which is why several message texts stop
        // mid-sentence or lack the closing parenthesis.
        const QString add = QStringLiteral("dialog.open(Select the Files to Add...)");
        const QString play = QStringLiteral("player.load(/m/a.mp3)");
        const QString remove = QStringLiteral("message(No file is currently selected.");
        const QString close = QStringLiteral("window.requestClose");
        const QString next = QStringLiteral("player.stop");
        const QString previous = QStringLiteral("message(You are currently playing the first");
        const QString load = QStringLiteral("message(Do you wish to save your current playlist "
                                            "configuration before continuing?)");
        const QString save = QStringLiteral("dialog.save(Save Current PlayList...)");
        const QString pause = QStringLiteral("player.pause");
        const QString mute = QStringLiteral("mixer.write(0)");
        const QString about = QStringLiteral("window.showAbout");
        using C = Control;
        using F = PlayListForm;
        const struct {
            Control entry;
            Handler operation;
            QString call;
        } rows[] = {
            {C::Command1, &F::Command1_Click, add},
            {C::Command2, &F::Command2_Click, play},
            {C::Command3, &F::PauseMenu2_Click, pause},
            {C::Command4, &F::Command4_Click, remove},
            {C::Command5, &F::Command5_Click, mute},
            {C::Command6, &F::Command6_Click, close},
            {C::Command7, &F::Command7_Click, QStringLiteral("player.stop")},
            {C::NewMenu, &F::NewMenu_Click, QStringLiteral("list.reset")},
            {C::LoadPlayListMenu, &F::LoadPlayListMenu_Click, load},
            {C::SavePlayListMenu, &F::SavePlayListMenu_Click, save},
            {C::AddMenu, &F::Command1_Click, add},
            {C::RemoveMenu, &F::Command4_Click, remove},
            {C::MoveUpMenu, &F::MoveUpMenu_Click,
             QStringLiteral("message(The selected file is already the first in the list.)")},
            {C::MoveDownMenu, &F::MoveDownMenu_Click,
             QStringLiteral("message(The selected file is already the last in your list.)")},
            {C::playmenu2, &F::Command2_Click, play},
            {C::playfromcurrentmenu, &F::playfromcurrentmenu_Click, play},
            {C::PauseMenu2, &F::PauseMenu2_Click, pause},
            {C::MuteMenu, &F::Command5_Click, mute},
            {C::PrevMenu, &F::prevmenu_Click, previous},
            {C::NextMenu, &F::nextmenu_Click, next},
            {C::MinTrayMenu, &F::MinTrayMenu_Click, QStringLiteral("window.hide")},
            {C::ExitMenu2, &F::Command6_Click, close},
            {C::HotKeyMenu, &F::HotKeyMenu_Click, QStringLiteral("message(Use the following")},
            {C::MailMeMenu, &F::MailMeMenu_Click, QStringLiteral("shell.open(mailto:")},
            {C::VisitMeMenu, &F::VisitMeMenu_Click, QStringLiteral("shell.open(http")},
            {C::DisclaimerMenu, &F::DisclaimerMenu_Click, QStringLiteral("window.showDisclaimer")},
            {C::AboutMenu, &F::AboutMenu_Click, about},
            {C::ExitTray, &F::Command6_Click, close},
            {C::AboutTray, &F::AboutMenu_Click, about},
            {C::NextTray, &F::nextmenu_Click, next},
            {C::PrevTray, &F::prevmenu_Click, previous},
            // The tray's toggle entry runs the mute toggle.
            {C::MutePopMenu, &F::Command5_Click, mute},
            {C::PauseTray, &F::PauseMenu2_Click, pause},
            {C::PlayCurrentTray, &F::playfromcurrentmenu_Click, play},
            {C::PlayTray, &F::Command2_Click, play},
            {C::AddTray, &F::Command1_Click, add},
            {C::SaveTray, &F::SavePlayListMenu_Click, save},
            {C::LoadTray, &F::LoadPlayListMenu_Click, load},
            {C::RestoreTray, &F::RestoreTray_Click, QStringLiteral("tray.remove")},
        };
        // Each row is named by its control's objectName, so entries sharing one operation, such as
        // Command1 and AddMenu, stay separate rows.
        for (const auto& row : rows)
            QTest::newRow(qPrintable(sonavek::objectName(row.entry)))
                << row.entry << row.operation << row.call;
    }

    void entryRunsItsOperation() {
        QFETCH(Control, entry);
        QFETCH(Handler, operation);
        QFETCH(QString, call);

        // Every entry enabled: only the routing is under test here.
        FormFixture routed;
        loadWithOneEntry(routed);
        setEveryControl(routed, true);
        // The routed and direct fixtures start from the same state. Any difference in their traces
        // then comes only from routing.
        QVERIFY(routed.form.choose(entry));

        FormFixture direct;
        loadWithOneEntry(direct);
        setEveryControl(direct, true);
        (direct.form.*operation)();

        // Checks that the direct call really starts as expected. Without it, two empty traces
        // would pass the comparison below.
        QVERIFY2(firstCall(direct).startsWith(call), qPrintable(firstCall(direct)));
        // Comparing the whole trace means choose must run exactly that handler, once, with nothing
        // added before or after it.
        QCOMPARE(routed.log.calls, direct.log.calls);
    }

    void disabledEntryRunsNothing_data() {
        QTest::addColumn<Control>("entry");
        using C = Control;
        for (Control entry : {C::Command1, C::Command2, C::Command5, C::Command7, C::playmenu2,
                              C::PauseMenu2, C::NextMenu, C::MuteMenu, C::ExitMenu2, C::AboutMenu,
                              C::PlayTray, C::MutePopMenu, C::RestoreTray, C::ExitTray})
            QTest::newRow(qPrintable(sonavek::objectName(entry))) << entry;
    }

    void disabledEntryRunsNothing() {
        QFETCH(Control, entry);
        FormFixture f;
        loadWithOneEntry(f);
        setEveryControl(f, true);
        // The disable comes after every other control was enabled. The next clear drops its own
        // set line, so the final comparison sees only what choose caused.
        f.form.controls().setEnabled(entry, false);
        f.log.clear();

        QVERIFY(!f.form.choose(entry));
        // Events that a wrongly run operation queued would arrive here and show up in the log.
        FormFixture::settle();
        QCOMPARE(f.log.calls, QStringList());
    }

    // Right after start-up the pause entries are disabled: choosing them does nothing, while
    // the always-enabled Command3 runs the same toggle.
    void pauseEntriesStartDisabled() {
        FormFixture f;
        loadWithOneEntry(f);
        f.log.clear();

        // These two stay disabled after load, so the test expects choose to return false and leave
        // nothing in the log.
        QVERIFY(!f.form.choose(Control::PauseMenu2));
        QVERIFY(!f.form.choose(Control::PauseTray));
        QCOMPARE(f.log.calls, QStringList());
        QVERIFY(f.form.choose(Control::Command3));
        // Command3 runs PauseMenu2_Click, the same toggle, and its only player call is
        // player.pause.
        QCOMPARE(f.playerCalls(), QStringList{QStringLiteral("player.pause")});
    }

    // Separators, menus and the other controls have no operation of their own.
    void controlsWithoutOperationRunNothing() {
        int withoutOperation = 0;
        for (const CommandRow& row : commandTable()) {
            // Only buttons and menu entries may have a handler or a runs value. The comparison
            // fails both when one of them lacks an operation and when any other kind has one.
            const bool chosenEntry =
                row.kind == ControlKind::Button || row.kind == ControlKind::MenuEntry;
            QCOMPARE(row.handler != nullptr || row.runs.has_value(), chosenEntry);
            if (chosenEntry)
                continue;
            ++withoutOperation;
            // A fresh fixture per row keeps one control's effects from leaking into the next
            // check.
            FormFixture f;
            loadWithOneEntry(f);
            f.log.clear();
            QVERIFY2(!f.form.choose(row.id), qPrintable(row.objectName));
            QCOMPARE(f.log.calls, QStringList());
        }
        // Guards against a table with no such rows, in which case the loop would check nothing.
        QVERIFY(withoutOperation > 0);
    }

    // The toolbar's buttons are never disabled, and they run their operations whatever the
    // state of the buttons and menu entries for the same operations.
    void toolbarButtonRunsItsOperation_data() {
        QTest::addColumn<ToolbarButton>("button");
        QTest::addColumn<QList<Handler>>("operation"); // empty: the button runs nothing
        using B = ToolbarButton;
        using F = PlayListForm;
        QTest::newRow("Add") << B::Add << QList<Handler>{&F::Command1_Click};
        QTest::newRow("Remove") << B::Remove << QList<Handler>{&F::Command4_Click};
        QTest::newRow("Play") << B::Play << QList<Handler>{&F::Command2_Click};
        QTest::newRow("Pause") << B::Pause << QList<Handler>{&F::PauseMenu2_Click};
        QTest::newRow("Exit") << B::Exit << QList<Handler>{&F::Command6_Click};
        QTest::newRow("About") << B::About << QList<Handler>{&F::AboutMenu_Click};
        QTest::newRow("Mute") << B::Mute << QList<Handler>{&F::Command5_Click};
        QTest::newRow("separator") << B::Sep1 << QList<Handler>{};
    }

    void toolbarButtonRunsItsOperation() {
        QFETCH(ToolbarButton, button);
        QFETCH(QList<Handler>, operation);

        FormFixture clicked;
        loadWithOneEntry(clicked);
        // Everything is disabled in both fixtures, so the toolbar must bypass the enabled flags to
        // produce any trace at all.
        setEveryControl(clicked, false);
        clicked.form.Toolbar1_ButtonClick(button);

        FormFixture direct;
        loadWithOneEntry(direct);
        setEveryControl(direct, false);
        for (Handler handler : operation) {
            (direct.form.*handler)();
            // Every listed handler must leave a trace, so matching empty logs can pass only for
            // the separator row, whose list is empty.
            QVERIFY(!direct.log.calls.isEmpty());
        }

        QCOMPARE(clicked.log.calls, direct.log.calls);
    }

    // Right after start-up Command2 and playmenu2 are disabled, but the toolbar's Play still
    // runs Command2_Click, which answers for itself.
    void toolbarPlayRightAfterStartUp() {
        FormFixture f;
        f.load();
        QVERIFY(!f.isEnabled(Control::Command2));
        QVERIFY(!f.isEnabled(Control::playmenu2));

        f.form.Toolbar1_ButtonClick(ToolbarButton::Play);

        // The whole log is that one message: no control change and no player call.
        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(You must have at least one MP3 file in the "
                                            "list in order to play.)")});
    }
};

// Runs without a GUI application; the event processing in settle works on the core event loop.
QTEST_GUILESS_MAIN(TestCommandRouting)
#include "test_command_routing.moc"
