// The tray icon for real: the program hides into the test desktop's tray host and comes back,
// driven by keys and clicks through the X server.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

// Each test slot gets a fresh Application from init, which cleanup drops, so no icon or hidden
// window carries over from one test to the next. The slots that need a tray host skip when none is
// available, and the last slot runs only when there is no host.
class TrayEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }
    // The QSystemTrayIcon held by the application's tray icon; the tests check its visibility and
    // its tooltip.
    QSystemTrayIcon& icon() { return app->trayIcon().icon(); }

    // Only waits for the window to be active and sends F5. Callers wait for the outcome
    // themselves: with a host the icon shows, and without one a message box and minimising follow.
    void hideWithF5() {
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(desktop::key(QStringLiteral("F5")));
    }

    // The icon is shown and the tray host holds it.
    bool iconInTray() { return icon().isVisible() && desktop::trayIconGeometry().isValid(); }

    // Right-clicks the icon and, while the tray menu is open, runs act on it.
    void withTrayMenu(const std::function<void(QMenu*)>& act) {
        // The opener right-clicks (button 3) the centre of the icon where the tray host placed it.
        // A failed QVERIFY here returns from this helper only, so the calling test goes on but is
        // already marked failed.
        QVERIFY(desktop::withPopupMenu(
            window().menu(Control::TrayPopupMain),
            [] {
                desktop::click(desktop::trayIconGeometry().center(), 3);
                return true;
            },
            act, desktop::Patience, true));
    }

private slots:
    void init() {
        app = std::make_unique<Application>();
        app->Main();
    }
    void cleanup() { app.reset(); }

    void f5HidesTheWindowIntoTheTray() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has no tray host; the no-host run covers it");
        hideWithF5();
        // iconInTray needs the icon visible and also a valid geometry from the host, so the retry
        // waits until the host holds the icon and not just until Qt shows it.
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        // No top-level window is left on the desktop; the main window is not the only one that
        // must be gone.
        QVERIFY(desktop::visibleWindows().isEmpty());
        QVERIFY(!window().isVisible());
        QCOMPARE(icon().toolTip(), QStringLiteral("Brumo Sonavek"));
    }

    void rightClickOpensTheMenuWithItsEntriesEnabledByTheList() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has no tray host; the no-host run covers it");
        // Three entries, two of them selected: seek on, play-from-selected off.
        PlayListForm& form = app->form();
        form.playList().append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        form.playList().select({0, 2});
        hideWithF5();
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        using C = Control;
        QMap<Control, bool> enabled;
        withTrayMenu([&](QMenu*) {
            for (Control entry : {C::PlayTray, C::SaveTray, C::NextTray, C::PrevTray,
                                  C::PlayCurrentTray, C::PauseTray, C::RestoreTray})
                enabled[entry] = window().action(entry)->isEnabled();
            // Escape closes the menu without choosing an entry, so the window stays hidden, as the
            // check after the menu closes confirms.
            desktop::key(QStringLiteral("Escape"));
        });
        const QMap<Control, bool> expected = {
            {C::PlayTray, true},         {C::SaveTray, true},   {C::NextTray, true},
            {C::PrevTray, true},         {C::PauseTray, false}, {C::RestoreTray, true},
            {C::PlayCurrentTray, false},
        };
        QCOMPARE(enabled, expected);
        QVERIFY(!window().isVisible());
    }

    // Files added while the window is hidden: the first right click after opens one menu,
    // brought up to date once, with its entries enabled by the list as it is now.
    void rightClickOpensOneMenuUpToDateAtTheFirstOpeningAfterTheListChanged() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has no tray host; the no-host run covers it");
        hideWithF5();
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        // Opening and closing the menu once before the list changes makes the next opening the
        // first one after a change. That opening must update the menu then and not show what it
        // held before.
        withTrayMenu([](QMenu*) { desktop::key(QStringLiteral("Escape")); });

        PlayListForm& form = app->form();
        form.playList().append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        form.playList().select({1});
        QMenu* trayMenu = window().menu(Control::TrayPopupMain);
        // Read while the menu is open, the count since the last close must be 1, so the menu
        // opened once for this click.
        const desktop::MenuOpenings openings(trayMenu);
        int openingsWhenShown = -1;
        int menusShown = -1;
        using C = Control;
        QMap<Control, bool> enabled;
        withTrayMenu([&](QMenu*) {
            openingsWhenShown = openings.sinceLastClosed();
            menusShown = 0;
            // Counts visible top-level QMenus by adding a bool to an int, so any second popup
            // shown beside the tray menu would make this 2.
            for (QWidget* widget : QApplication::topLevelWidgets())
                menusShown += qobject_cast<QMenu*>(widget) && widget->isVisible();
            for (Control entry : {C::PlayTray, C::NextTray, C::PlayCurrentTray})
                enabled[entry] = window().action(entry)->isEnabled();
            desktop::key(QStringLiteral("Escape"));
        });
        QCOMPARE(openingsWhenShown, 1);
        QCOMPARE(menusShown, 1);
        const QMap<Control, bool> expected = {
            {C::PlayTray, true}, {C::NextTray, true}, {C::PlayCurrentTray, true}};
        QCOMPARE(enabled, expected);
    }

    void doubleClickRestoresTheWindowAndRemovesTheIcon() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has no tray host; the no-host run covers it");
        hideWithF5();
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        // Left button (1), clicked twice: a double-click on the icon.
        desktop::click(desktop::trayIconGeometry().center(), 1, 2);
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!icon().isVisible(), desktop::Patience);
        // Once the geometry is invalid, the host has dropped the icon; Qt reporting the icon
        // hidden is not enough.
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::trayIconGeometry().isValid(), desktop::Patience);
        QVERIFY(desktop::waitForActive(&window()));
    }

    void restoreEntryShowsTheWindowAndRemovesTheIcon() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has no tray host; the no-host run covers it");
        hideWithF5();
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        withTrayMenu([this](QMenu* menu) {
            QAction* restore = window().action(Control::RestoreTray);
            // Clicks the Restore entry at its own place in the open menu, with its menu
            // coordinates mapped to the screen.
            desktop::click(menu->mapToGlobal(menu->actionGeometry(restore).center()), 1);
        });
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!icon().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::trayIconGeometry().isValid(), desktop::Patience);
    }

    void withoutATrayHostTheWindowMinimisesAndSaysSoOnce() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this run has a tray host; the no-host run covers it");
        QStringList shown;
        // Handles only QMessageBox modals, recording the text and accepting the box. It returns
        // false for any other modal widget and leaves that widget alone.
        auto answer = [&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            shown << box->text();
            box->accept();
            return true;
        };
        desktop::whenModal(answer);
        hideWithF5();
        // The first hide without a host must show exactly one message box.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(window().isMinimized(), desktop::Patience);
        QVERIFY(window().isVisible());
        QVERIFY(!icon().isVisible());
        // Back, and hidden again: no second message. A box would show inside the choice, and
        // with nobody to answer it the choice would not return.
        window().showWindow();
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(app->form().choose(Control::MinTrayMenu));
        // shown still holding one text right after choose returns means the second hide showed no
        // box.
        QCOMPARE(shown.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(window().isMinimized(), desktop::Patience);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in order, with
// init and cleanup around each one.
QTEST_MAIN(TrayEndToEndTest)
#include "test_tray_e2e.moc"
