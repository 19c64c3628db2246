// The main window as the user first sees it, read from the real widgets.
#include "form/background_tiling.h"
#include "form/command_table.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QToolBar>

using namespace sonavek;
using namespace sonavek::test;

// Checks the main window's real widgets against the form's model: every test gets a fresh
// WindowFixture, so files, selections, the call log and shown messages never carry over from one
// test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

private slots:
    // The window must be active before each test, because many tests send keys to the list and
    // expect the window's shortcuts to receive them.
    void init() {
        f = std::make_unique<WindowFixture>();
        f->start();
        QVERIFY(QTest::qWaitForWindowActive(&f->window));
    }
    // Dropping the fixture destroys the window and its fakes, so the next init() builds everything
    // anew.
    void cleanup() { f.reset(); }

    // A twip is 1/1440 inch, so the expected pixel size is twips × DPI / 1440: 1440 twips at 96
    // DPI give 96 pixels. Equal minimum and maximum sizes mean the window cannot be resized.
    void windowIsFixedWithCaptionAndNoMaximize() {
        QCOMPARE(f->window.windowTitle(), QStringLiteral("Brumo Sonavek"));
        QVERIFY(!(f->window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f->window.windowFlags() & Qt::WindowMinimizeButtonHint);
        const double dpi = f->window.logicalDpiX();
        QCOMPARE(f->window.centralWidget()->width(), qRound(ClientWidthTwips * dpi / 1440));
        QCOMPARE(f->window.centralWidget()->height(), qRound(ClientHeightTwips * dpi / 1440));
        QCOMPARE(f->window.minimumSize(), f->window.maximumSize());
        QVERIFY(!f->window.windowIcon().isNull());
    }

    // Each row gives an entry's control, its caption, its shortcut in portable text and whether it
    // is enabled at start. Play and Pause start disabled. In the rows whose caption carries a tab,
    // the key shown after the tab is only part of the text, and the action itself has no shortcut.
    void menuEntriesShowTheirCaptionsAndStartStates_data() {
        QTest::addColumn<Control>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("New") << Control::NewMenu << "&New"
                             << "Ctrl+N" << true;
        QTest::newRow("Load") << Control::LoadPlayListMenu << "&Load PlayList"
                              << "Ctrl+L" << true;
        QTest::newRow("Save") << Control::SavePlayListMenu << "&Save PlayList"
                              << "Ctrl+S" << true;
        QTest::newRow("Add") << Control::AddMenu << "&Add"
                             << "Ctrl+A" << true;
        QTest::newRow("Remove") << Control::RemoveMenu << "&Remove"
                                << "Ctrl+R" << true;
        QTest::newRow("Move up") << Control::MoveUpMenu << "Move &Up"
                                 << "Ctrl+U" << true;
        QTest::newRow("Move down") << Control::MoveDownMenu << "Move &Down"
                                   << "Ctrl+D" << true;
        QTest::newRow("Play") << Control::playmenu2 << "&Play"
                              << "Ctrl+P" << false;
        QTest::newRow("Play from")
            << Control::playfromcurrentmenu << "Play From &Currently Selected File"
            << "Ctrl+C" << true;
        QTest::newRow("Pause") << Control::PauseMenu2 << "Pa&use\tP"
                               << "" << false;
        QTest::newRow("Mute") << Control::MuteMenu << "&Mute"
                              << "Ctrl+M" << true;
        QTest::newRow("Previous") << Control::PrevMenu << "Seek Pre&vious\t-"
                                  << "" << true;
        QTest::newRow("Next") << Control::NextMenu << "Seek &Next\t+"
                              << "" << true;
        QTest::newRow("Tray") << Control::MinTrayMenu << "Minimize as &Tray Icon"
                              << "F5" << true;
        QTest::newRow("Exit") << Control::ExitMenu2 << "E&xit"
                              << "Ctrl+X" << true;
        QTest::newRow("Hot keys") << Control::HotKeyMenu << "Hot &Keys"
                                  << "Ctrl+K" << true;
        QTest::newRow("Mail") << Control::MailMeMenu << "&Mail Brumo Roridozerer\tM"
                              << "" << true;
        QTest::newRow("Visit") << Control::VisitMeMenu << "&Visit Brumo Roridozerer on the Web"
                               << "Ctrl+V" << true;
        QTest::newRow("Disclaimer") << Control::DisclaimerMenu << "&Disclaimer\tD"
                                    << "" << true;
        QTest::newRow("About") << Control::AboutMenu << "&About\tA"
                               << "" << true;
        QTest::newRow("Tray pause") << Control::PauseTray << "Pause"
                                    << "" << false;
        QTest::newRow("Tray play") << Control::PlayTray << "Play"
                                   << "" << true;
        QTest::newRow("Tray restore") << Control::RestoreTray << "Restore"
                                      << "" << true;
        QTest::newRow("Tray mute") << Control::MutePopMenu << "Mute / Un-Mute Toggle"
                                   << "" << true;
    }
    // The caption is checked both on the QAction and in the form's ControlState, so the widget and
    // the model must agree. The object name must come from sonavek::objectName for the same
    // control.
    void menuEntriesShowTheirCaptionsAndStartStates() {
        QFETCH(Control, name);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, enabled);
        QAction* action = f->window.action(name);
        QVERIFY2(action, qPrintable(sonavek::objectName(name)));
        QCOMPARE(action->objectName(), sonavek::objectName(name));
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
        QCOMPARE(f->form.controls().caption(name), text);
    }

    // Separators in the tray menu are written as "-", so the list also checks where each separator
    // stands. The File menu's size counts all of its actions, separators included.
    void menusHoldTheirEntriesInOrder() {
        const QList<QAction*> bar = f->window.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
        QCOMPARE(bar[1]->text(), QStringLiteral("&Help"));
        QStringList tray;
        for (QAction* a : f->window.menu(Control::TrayPopupMain)->actions())
            tray << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(tray, QStringList({"Exit", "-", "About", "-", "Seek Next", "Seek Previous", "-",
                                    "Mute / Un-Mute Toggle", "-", "Pause",
                                    "Play from Currently Selected", "Play", "-", "Add", "-",
                                    "Save PlayList", "Load PlayList", "-", "Restore"}));
        QCOMPARE(f->window.menu(Control::filemenu2)->actions().size(), 21);
    }

    // A toolbar action is a separator exactly when its key starts with "sep", and only separators
    // lack an icon; the toolbar must span the window's full frame width.
    void toolbarButtonsTakeImagesByKeyAndSeparatorsNone() {
        QStringList keys;
        for (QAction* a : f->window.toolbar()->actions()) {
            keys << a->objectName();
            QCOMPARE(a->isSeparator(), a->objectName().startsWith(QLatin1String("sep")));
            QCOMPARE(a->icon().isNull(), a->isSeparator());
            // Every button fits: none is pushed into an overflow menu.
            QWidget* button = f->window.toolbar()->widgetForAction(a);
            QVERIFY2(button && button->isVisible(), qPrintable(a->objectName()));
        }
        QCOMPARE(keys, QStringList({"Add", "Remove", "sep1", "Play", "Pause", "sep2", "Mute",
                                    "sep3", "About", "Exit"}));
        QCOMPARE(f->window.toolbarButton(ToolbarButton::Play)->toolTip(),
                 QStringLiteral("Play Current List / Stop Play Toggle"));
        QCOMPARE(f->window.toolbarButton(ToolbarButton::About)->toolTip(),
                 QStringLiteral("About Brumo Sonavek"));
        QCOMPARE(f->window.toolbar()->iconSize(), QSize(32, 32));
        QCOMPARE(f->window.toolbar()->width(), f->window.frameGeometry().width());
    }

    // The slider's range and steps are checked on the real QSlider. The label must start empty
    // rather than showing a number, and the list must end up with the focus; the QTRY form waits
    // for that, since focus can arrive after activation.
    void controlsStartAsLaidOut() {
        QSlider* slider = f->window.volumeSlider();
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 5);
        QCOMPARE(slider->toolTip(), QStringLiteral("Volume Control"));
        QCOMPARE(f->window.volumeLabel()->text(), QString());
        QCOMPARE(f->window.playListView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QTRY_COMPARE(QApplication::focusWidget(), f->window.playListView());
        QVERIFY(!f->form.controls().isEnabled(Control::Command2));
        QVERIFY(!f->form.controls().isEnabled(Control::Command4));
    }

    // The dialog log records each opened file dialog with its title, so exactly one entry means
    // Ctrl+A ran Add once. The list's own select-all did not take the key.
    void shortcutsWorkFromTheListAndOnlyWhileEnabled() {
        // Ctrl+A in the list adds files instead of selecting all.
        QTest::keyClick(f->window.playListView(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f->log.filtered("dialog."),
                 QStringList{"dialog.open(Select the Files to Add...)"});
        // Play is disabled at start: its shortcut runs nothing.
        QTest::keyClick(f->window.playListView(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(f->messages.shown.isEmpty());
    }

    // The key of a disabled entry does nothing at all: it does not fall through to the list,
    // which would select every entry (Ctrl+A) or copy the focus entry (Ctrl+C).
    void keyOfADisabledEntryIsSwallowed() {
        // Add runs with the files queued in the fake dialog; setListIndex(1) moves only the focus
        // entry, leaving no row selected. Disabling Add stands in for the state the list is in
        // while it plays.
        f->fileDialog.choose({QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3")});
        f->form.Command1_Click();
        QListView* list = f->window.playListView();
        f->form.playList().setListIndex(1);
        f->form.controls().setEnabled(Control::AddMenu, false); // as while the list plays
        f->log.clear();

        // Ctrl+A must neither select every row nor open the add dialog.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f->form.playList().selectedRows(), QList<int>{});
        QCOMPARE(f->log.filtered("dialog."), QStringList{});

        // Nothing selected: opening the File menu disables Play From Currently Selected File.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Ctrl+C first brings the File menu up to date, which disables Play From Currently
        // Selected File because nothing is selected. The clipboard keeps the text set beforehand,
        // and the player receives no call.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!f->form.controls().isEnabled(Control::playfromcurrentmenu));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(f->log.filtered("player."), QStringList{});
    }

    // A File menu entry's key first brings the menu up to date, as opening the menu does: an
    // entry the menu disabled when it last opened on an empty list works again.
    void fileMenuKeysUpdateTheMenuFirst() {
        // Opening the File menu on the empty list disables Remove. The list then gets two files
        // and a selection, while Remove is still disabled.
        f->form.menuOpening(Control::filemenu2);
        QVERIFY(!f->form.controls().isEnabled(Control::RemoveMenu));
        f->fileDialog.choose({QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3")});
        f->form.Command1_Click();
        f->form.playList().select({0});

        // Ctrl+R updates the menu before running, which enables Remove again. It then removes the
        // selected first row, leaving one entry and no message.
        QTest::keyClick(f->window.playListView(), Qt::Key_R, Qt::ControlModifier);

        QCOMPARE(f->form.playList().count(), 1);
        QCOMPARE(f->form.playList().text(0), QStringLiteral("/music/b.mp3"));
        QVERIFY(f->messages.shown.isEmpty());
    }

    // The focus entry changes only when the user picks one: the list getting the focus back
    // (the window coming back from the tray, a dialog closing) leaves it as it was.
    void focusEntryIsTheUsersOnly() {
        // After the add, the list holds the focus but no focus entry (-1).
        f->fileDialog.choose({QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3")});
        f->form.Command1_Click();
        QListView* list = f->window.playListView();
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QCOMPARE(f->form.playList().listIndex(), -1);

        // Back by the keyboard, and back as the window is activated again.
        for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::ActiveWindowFocusReason,
                                       Qt::PopupFocusReason, Qt::OtherFocusReason}) {
            // Before each return to the list, the focus is first moved to the slider, so that
            // every reason is a real focus change into the list.
            f->window.volumeSlider()->setFocus(Qt::TabFocusReason);
            list->setFocus(reason);
            QCOMPARE(QApplication::focusWidget(), list);
            QCOMPARE(f->form.playList().listIndex(), -1);
        }

        // The user's own choice still counts.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f->form.playList().listIndex(), 0);
    }

    // The lambda sends a press and a release carrying text, as typing does. Lowercase p, + and -
    // show nothing on the empty list, while uppercase P shows the no-files message.
    void typedCharactersArePreviewedCaseSensitively() {
        QListView* list = f->window.playListView();
        auto type = [list](Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
            QTest::sendKeyEvent(QTest::Press, list, key, text, modifiers);
            QTest::sendKeyEvent(QTest::Release, list, key, text, modifiers);
        };
        type(Qt::Key_P, "p", Qt::NoModifier); // small p: nothing
        type(Qt::Key_Plus, "+", Qt::NoModifier);
        type(Qt::Key_Minus, "-", Qt::NoModifier);
        QVERIFY(f->messages.shown.isEmpty());
        type(Qt::Key_P, "P", Qt::ShiftModifier);
        QCOMPARE(f->messages.shown.size(), 1);
        QCOMPARE(f->messages.shown[0].text,
                 QStringLiteral("No files are currently loaded or playing."));
        // Lowercase k opens one dialog; the count of exactly 1 shows that the key is not handled
        // once for each event filter. Uppercase K then adds no second dialog entry.
        type(Qt::Key_K, "k", Qt::NoModifier);
        QCOMPARE(f->log.filtered("dialog.").size(), 1); // once, not once per filter
        type(Qt::Key_K, "K", Qt::ShiftModifier);
        QCOMPARE(f->log.filtered("dialog.").size(), 1);
    }

    // With Alt, Ctrl or Meta held a key types no character, whatever text it carries.
    void keysWithModifiersAreNotPreviewed_data() {
        // Each row is a key that is otherwise acted on when typed, sent with Alt, Meta or Ctrl
        // held, and with the text it would carry.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Alt+m") << int(Qt::Key_M) << "m" << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Alt+Shift+M")
            << int(Qt::Key_M) << "M" << (Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+k") << int(Qt::Key_K) << "k" << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Alt+Shift+P")
            << int(Qt::Key_P) << "P" << (Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+Shift+D")
            << int(Qt::Key_D) << "D" << (Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Alt+Shift+A")
            << int(Qt::Key_A) << "A" << (Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Meta+m") << int(Qt::Key_M) << "m" << Qt::KeyboardModifiers(Qt::MetaModifier);
        QTest::newRow("Ctrl+Shift+M")
            << int(Qt::Key_M) << "M" << (Qt::ControlModifier | Qt::ShiftModifier);
    }

    void keysWithModifiersAreNotPreviewed() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        // One file is loaded and selected so that a previewed key would have something to act on.
        // The log is cleared afterwards, so any call counts as a failure.
        f->fileDialog.choose({QStringLiteral("/music/a.mp3")});
        f->form.Command1_Click();
        f->form.playList().select({0});
        f->log.clear();
        QListView* list = f->window.playListView();

        QTest::sendKeyEvent(QTest::Press, list, Qt::Key(key), text, modifiers);
        QTest::sendKeyEvent(QTest::Release, list, Qt::Key(key), text, modifiers);

        // Nothing may happen: the list still holds its file, no call is logged, no message is
        // shown, and neither the About nor the Disclaimer dialog exists.
        QCOMPARE(f->form.playList().count(), 1);
        QCOMPARE(f->log.calls, QStringList{});
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(!f->window.dialogs()->about());
        QVERIFY(!f->window.dialogs()->disclaimer());
    }

    // Back from the tray before the system has taken the keyboard focus away: the window
    // takes the keys again, its shortcuts among them.
    void shownRightAfterAHideTakesTheKeys() {
        // Hiding the window and showing it again at once, before the system moves the focus away,
        // is the case under test. F5 is the Minimize as Tray Icon shortcut, so a shown tray icon
        // proves that the window's shortcuts receive keys again.
        f->window.hideWindow();
        f->window.showWindow();
        QTRY_VERIFY(f->window.isActiveWindow());
        QVERIFY(QTest::qWaitForWindowExposed(&f->window));
        QTest::keyClick(f->window.windowHandle(), Qt::Key_F5);
        QVERIFY(f->tray.shown);
    }

    // Whether a box of the logic first asks for the foreground: the window counts as active
    // only while it is shown and holds the keyboard.
    void activeOnlyWhileShownWithTheKeys_data() {
        // Three states: the window shown and active, hidden in the tray, and shown behind an
        // active dialog of the program itself.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("active");
        QTest::newRow("shown, with the keys") << QStringLiteral("shown") << true;
        QTest::newRow("hidden in the tray") << QStringLiteral("hidden") << false;
        QTest::newRow("behind a dialog of its own") << QStringLiteral("behind") << false;
    }

    void activeOnlyWhileShownWithTheKeys() {
        QFETCH(QString, state);
        QFETCH(bool, active);
        // The dialog is shown only for "behind" and is destroyed when the test ends. Waiting until
        // it is active makes sure the main window has lost the keyboard before it is checked.
        QDialog dialog;
        if (state == QLatin1String("hidden")) {
            f->window.hideWindow();
        } else if (state == QLatin1String("behind")) {
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
        }
        QCOMPARE(f->window.isWindowActive(), active);
    }

    // Triggering the real Add action runs the fake file dialog's choice. With a non-empty list,
    // Play becomes enabled.
    void addedFilesShowInTheList() {
        f->fileDialog.choose({QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3")});
        f->window.action(Control::AddMenu)->trigger();
        QListView* list = f->window.playListView();
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("/music/b.mp3"));
        QVERIFY(f->window.action(Control::playmenu2)->isEnabled());
        // A click in the list enables Remove.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // Remove (Command4) stays disabled until a click in the list selects a row.
        QVERIFY(f->form.controls().isEnabled(Control::Command4));
        QVERIFY(f->form.playList().isSelected(0));
    }

    // Width and height in twips divided by twips per pixel give pixels. Columns start every 200
    // pixels, and rows every 199, one less than the 200-pixel tile. A start is kept while it is no
    // greater than the size: 6750/15 = 450 gives columns 0, 200 and 400. 5985/15 = 399 drops 400,
    // and 5955/15 = 397 drops row 398.
    void backgroundTilesStepByPictureSize_data() {
        QTest::addColumn<double>("widthTwips");
        QTest::addColumn<double>("heightTwips");
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<int>>("rows");
        // 450 x 420 pixels at 96 DPI.
        QTest::newRow("96 dpi") << 6750.0 << 6300.0 << 15.0 << QList<int>{0, 200, 400}
                                << QList<int>{0, 199, 398};
        // The last start is itself a multiple of the step: a tile starts there too.
        QTest::newRow("on the step")
            << 6000.0 << 5970.0 << 15.0 << QList<int>{0, 200, 400} << QList<int>{0, 199, 398};
        // 4800/12 = 400 keeps the column at 400, and 4788/12 = 399 keeps the row at 398.
        QTest::newRow("just short")
            << 5985.0 << 5955.0 << 15.0 << QList<int>{0, 200} << QList<int>{0, 199};
        // 120 DPI: 12 twips to the pixel.
        QTest::newRow("120 dpi") << 4800.0 << 4788.0 << 12.0 << QList<int>{0, 200, 400}
                                 << QList<int>{0, 199, 398};
    }
    void backgroundTilesStepByPictureSize() {
        QFETCH(double, widthTwips);
        QFETCH(double, heightTwips);
        QFETCH(double, twipsPerPixel);
        QFETCH(QList<int>, columns);
        QFETCH(QList<int>, rows);
        // The expected origins run row by row, left to right within each row, the order in which
        // the tiling function must return them.
        QList<QPoint> expected;
        for (int y : rows)
            for (int x : columns)
                expected << QPoint(x, y);
        QCOMPARE(backgroundTileOrigins(widthTwips, heightTwips, twipsPerPixel, twipsPerPixel,
                                       QSize(200, 200)),
                 expected);
    }

    // The picture is compared with the window's own rendering, pixel by pixel. Because the second
    // row of tiles starts at 199, it covers the first tile's bottom pixel row, so the samples at y
    // = 150 and y = 180 lie above that row.
    void backgroundShowsInTheMarginsButNotItsBottomRow() {
        QImage tile(QStringLiteral(":/images/background.png"));
        QVERIFY(!tile.isNull());
        const QImage shot = f->window.centralWidget()->grab().toImage();
        // The strip left of the list at the first tile's second row from the bottom, and the
        // second row of tiles starting one pixel higher than the picture is tall.
        const QPoint margin(2, 150);
        QCOMPARE(shot.pixelColor(margin), tile.pixelColor(margin));
        QCOMPARE(shot.pixelColor(2, 180), tile.pixelColor(2, 180));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot, with
// init() and cleanup() around it.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
