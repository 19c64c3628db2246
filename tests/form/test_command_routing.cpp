// Every button, menu entry, tray entry and toolbar key reaches exactly its operation; a
// disabled entry or a separator runs nothing.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// One entry with the focus, nothing selected, stopped: a state in which each operation
// leaves a trace of its own.
void loadWithOneEntry(FormFixture& f) {
    f.load();
    f.add({QStringLiteral("/m/a.mp3")});
    f.form.playList().setListIndex(0);
}

void setEveryControl(FormFixture& f, bool enabled) {
    for (const QString& name : f.form.controls().names())
        f.form.controls().setEnabled(name, enabled);
    f.log.clear();
}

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
    // entry: what the user chooses; operation: the handler it must run, and nothing else;
    // call: how the first thing that operation does starts, in the state above.
    void entryRunsItsOperation_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("call");

        const QString add = QStringLiteral("dialog.open(Select the Files to Add...)");
        const QString play = QStringLiteral("player.load(/m/a.mp3)");
        const QString remove = QStringLiteral("message(No file is currently selected.");
        const QString close = QStringLiteral("window.requestClose");
        const QString next = QStringLiteral("player.stop");
        const QString previous = QStringLiteral("message(You are currently playing the first");
        const QString load = QStringLiteral("message(Do you wish to save your current playlist "
                                            "configuration before continuing?)");
        const QString save = QStringLiteral("dialog.save(Save Current PlayList...)");
        const struct {
            const char* entry;
            const char* operation;
            QString call;
        } rows[] = {
            {"Command1", "Command1_Click", add},
            {"Command2", "Command2_Click", play},
            {"Command3", "PauseMenu2_Click", QStringLiteral("player.pause")},
            {"Command4", "Command4_Click", remove},
            {"Command5", "Command5_Click", QStringLiteral("mixer.write(0)")},
            {"Command6", "Command6_Click", close},
            {"Command7", "Command7_Click", QStringLiteral("player.stop")},
            {"NewMenu", "NewMenu_Click", QStringLiteral("list.reset")},
            {"LoadPlayListMenu", "LoadPlayListMenu_Click", load},
            {"SavePlayListMenu", "SavePlayListMenu_Click", save},
            {"AddMenu", "Command1_Click", add},
            {"RemoveMenu", "Command4_Click", remove},
            {"MoveUpMenu", "MoveUpMenu_Click",
             QStringLiteral("message(The selected file is already the first in the list.)")},
            {"MoveDownMenu", "MoveDownMenu_Click",
             QStringLiteral("message(The selected file is already the last in your list.)")},
            {"playmenu2", "Command2_Click", play},
            {"playfromcurrentmenu", "playfromcurrentmenu_Click", play},
            {"PauseMenu2", "PauseMenu2_Click", QStringLiteral("player.pause")},
            {"MuteMenu", "Command5_Click", QStringLiteral("mixer.write(0)")},
            {"PrevMenu", "prevmenu_Click", previous},
            {"NextMenu", "nextmenu_Click", next},
            {"MinTrayMenu", "MinTrayMenu_Click", QStringLiteral("window.hide")},
            {"ExitMenu2", "Command6_Click", close},
            {"HotKeyMenu", "HotKeyMenu_Click", QStringLiteral("message(Use the following")},
            {"MailMeMenu", "MailMeMenu_Click", QStringLiteral("shell.open(mailto:")},
            {"VisitMeMenu", "VisitMeMenu_Click", QStringLiteral("shell.open(http")},
            {"DisclaimerMenu", "DisclaimerMenu_Click", QStringLiteral("window.showDisclaimer")},
            {"AboutMenu", "AboutMenu_Click", QStringLiteral("window.showAbout")},
            {"ExitTray", "Command6_Click", close},
            {"AboutTray", "AboutMenu_Click", QStringLiteral("window.showAbout")},
            {"NextTray", "nextmenu_Click", next},
            {"PrevTray", "prevmenu_Click", previous},
            // The tray's toggle entry runs the mute toggle.
            {"MutePopMenu", "Command5_Click", QStringLiteral("mixer.write(0)")},
            {"PauseTray", "PauseMenu2_Click", QStringLiteral("player.pause")},
            {"PlayCurrentTray", "playfromcurrentmenu_Click", play},
            {"PlayTray", "Command2_Click", play},
            {"AddTray", "Command1_Click", add},
            {"SaveTray", "SavePlayListMenu_Click", save},
            {"LoadTray", "LoadPlayListMenu_Click", load},
            {"RestoreTray", "RestoreTray_Click", QStringLiteral("tray.remove")},
        };
        for (const auto& row : rows)
            QTest::newRow(row.entry)
                << QString::fromLatin1(row.entry) << QString::fromLatin1(row.operation) << row.call;
    }

    void entryRunsItsOperation() {
        QFETCH(QString, entry);
        QFETCH(QString, operation);
        QFETCH(QString, call);

        // Every entry enabled: only the routing is under test here.
        FormFixture routed;
        loadWithOneEntry(routed);
        setEveryControl(routed, true);
        QVERIFY(routed.form.trigger(entry));

        FormFixture direct;
        loadWithOneEntry(direct);
        setEveryControl(direct, true);
        QVERIFY(direct.form.run(operation));

        QVERIFY2(firstCall(direct).startsWith(call), qPrintable(firstCall(direct)));
        QCOMPARE(routed.log.calls, direct.log.calls);
    }

    void disabledEntryRunsNothing_data() {
        QTest::addColumn<QString>("entry");
        for (const char* entry : {"Command1", "Command2", "Command5", "Command7", "playmenu2",
                                  "PauseMenu2", "NextMenu", "MuteMenu", "ExitMenu2", "AboutMenu",
                                  "PlayTray", "MutePopMenu", "RestoreTray", "ExitTray"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }

    void disabledEntryRunsNothing() {
        QFETCH(QString, entry);
        FormFixture f;
        loadWithOneEntry(f);
        setEveryControl(f, true);
        f.form.controls().setEnabled(entry, false);
        f.log.clear();

        QVERIFY(!f.form.trigger(entry));
        FormFixture::settle();
        QCOMPARE(f.log.calls, QStringList());
    }

    // Right after start-up the pause entries are disabled: choosing them does nothing, while
    // the always-enabled Command3 runs the same toggle.
    void pauseEntriesStartDisabled() {
        FormFixture f;
        loadWithOneEntry(f);
        f.log.clear();

        QVERIFY(!f.form.trigger(QStringLiteral("PauseMenu2")));
        QVERIFY(!f.form.trigger(QStringLiteral("PauseTray")));
        QCOMPARE(f.log.calls, QStringList());
        QVERIFY(f.form.trigger(QStringLiteral("Command3")));
        QCOMPARE(f.playerCalls(), QStringList{QStringLiteral("player.pause")});
    }

    void namesWithoutOperationRunNothing_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"divide29287", "divider", "Divide1", "DivideTray5", "divide991", "filemenu2",
              "HelpMenu", "TrayPopupMain", "Slider1", "PlayList", "", "command1", "Unknown"})
            QTest::newRow(*name ? name : "empty") << QString::fromLatin1(name);
    }

    void namesWithoutOperationRunNothing() {
        QFETCH(QString, name);
        FormFixture f;
        loadWithOneEntry(f);
        f.log.clear();

        QVERIFY(!f.form.trigger(name));
        QCOMPARE(f.log.calls, QStringList());
    }

    // The toolbar's buttons are never disabled, and they run their operations whatever the
    // state of the buttons and menu entries for the same operations.
    void toolbarKeyRunsItsOperation_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("operation"); // empty: the key runs nothing
        QTest::newRow("Add") << "Add"
                             << "Command1_Click";
        QTest::newRow("Remove") << "Remove"
                                << "Command4_Click";
        QTest::newRow("Play") << "Play"
                              << "Command2_Click";
        QTest::newRow("Pause") << "Pause"
                               << "PauseMenu2_Click";
        QTest::newRow("Exit") << "Exit"
                              << "Command6_Click";
        QTest::newRow("About") << "About"
                               << "AboutMenu_Click";
        QTest::newRow("Mute") << "Mute"
                              << "Command5_Click";
        QTest::newRow("separator") << "sep1"
                                   << "";
        QTest::newRow("other case") << "play"
                                    << "";
        QTest::newRow("with a space") << "Play "
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void toolbarKeyRunsItsOperation() {
        QFETCH(QString, key);
        QFETCH(QString, operation);

        FormFixture clicked;
        loadWithOneEntry(clicked);
        setEveryControl(clicked, false);
        clicked.form.Toolbar1_ButtonClick(key);

        FormFixture direct;
        loadWithOneEntry(direct);
        setEveryControl(direct, false);
        if (!operation.isEmpty()) {
            QVERIFY(direct.form.run(operation));
            QVERIFY(!direct.log.calls.isEmpty());
        }

        QCOMPARE(clicked.log.calls, direct.log.calls);
    }

    // Right after start-up Command2 and playmenu2 are disabled, but the toolbar's Play still
    // runs Command2_Click, which answers for itself.
    void toolbarPlayRightAfterStartUp() {
        FormFixture f;
        f.load();
        QVERIFY(!f.isEnabled(QStringLiteral("Command2")));
        QVERIFY(!f.isEnabled(QStringLiteral("playmenu2")));

        f.form.Toolbar1_ButtonClick(QStringLiteral("Play"));

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(You must have at least one MP3 file in the "
                                            "list in order to play.)")});
    }
};

QTEST_GUILESS_MAIN(TestCommandRouting)
#include "test_command_routing.moc"
