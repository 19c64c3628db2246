// The tray icon on a StatusNotifier tray (KDE, XFCE, GNOME's AppIndicator extension): the
// program hides into the test desktop's StatusNotifier tray and comes back by its clicks.
// Runs in a desktop started with --sni-tray.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "playlist/play_list_model.h"
#include "sni_tray_driver.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class SniTrayEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }

    void hideWithF5() {
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(desktop::key(QStringLiteral("F5")));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QTRY_COMPARE_WITH_TIMEOUT(sni::items().size(), 1, desktop::Patience);
    }

private slots:
    void initTestCase() {
        if (!sni::isRunning())
            QSKIP("this desktop has no StatusNotifier tray (run it with --sni-tray)");
    }

    void init() {
        app = std::make_unique<Application>();
        app->Main();
    }
    void cleanup() { app.reset(); }

    void f5HidesIntoTheTrayAsAStatusNotifierItem() {
        hideWithF5();
        QVERIFY(app->trayIcon().isStatusNotifierItem());
        QVERIFY(desktop::visibleWindows().isEmpty());
    }

    // Such trays send one activation for a left click and never a double-click.
    void leftClickRestoresTheWindowAndRemovesTheIcon() {
        hideWithF5();
        QVERIFY(sni::activate());
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QVERIFY(desktop::waitForActive(&window()));
        QTRY_VERIFY_WITH_TIMEOUT(sni::items().isEmpty(), desktop::Patience);
    }

    // A right click on a tray that asks the item for its menu (KDE's) opens one tray menu,
    // brought up to date once, and its entries work.
    void rightClickOpensTheMenuWhoseRestoreWorks() {
        app->form().playList().append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        app->form().playList().select({0, 2});
        hideWithF5();
        QMenu* trayMenu = window().menu(Control::TrayPopupMain);
        const desktop::MenuOpenings openings(trayMenu);
        int openingsWhenShown = -1;
        QMap<Control, bool> enabled;
        QVERIFY(desktop::withPopupMenu(trayMenu, sni::contextMenu, [&](QMenu* menu) {
            openingsWhenShown = openings.sinceLastClosed();
            for (Control entry : {Control::PlayTray, Control::NextTray, Control::PlayCurrentTray})
                enabled[entry] = window().action(entry)->isEnabled();
            QAction* restore = window().action(Control::RestoreTray);
            desktop::click(menu->mapToGlobal(menu->actionGeometry(restore).center()), 1);
        }));
        const QMap<Control, bool> expected = {{Control::PlayTray, true},
                                              {Control::NextTray, true},
                                              {Control::PlayCurrentTray, false}};
        QCOMPARE(enabled, expected);
        QCOMPARE(openingsWhenShown, 1);
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(sni::items().isEmpty(), desktop::Patience);
    }

    // XFCE's, LXQt's and GNOME's trays never ask the item for its menu: they read the menu it
    // exports, ask it to bring itself up to date as it opens, and send the clicks on its
    // entries. Read at the first opening after the list changed while the window was hidden,
    // it shows the list as it is then, having run its update once.
    void theExportedMenuShowsTheListAsItIsNowAndItsEntriesRun_data() {
        QTest::addColumn<int>("filesBefore");
        QTest::addColumn<int>("filesAfter");
        QTest::addColumn<QList<int>>("selectedAfter");
        // Play, Save PlayList, Seek Next and Previous, Play from Currently Selected.
        QTest::addColumn<QList<bool>>("enabled");
        // Hidden and restored once before: the icon is put back in the tray.
        QTest::addColumn<bool>("hiddenBefore");
        QTest::newRow("one file added and selected")
            << 0 << 1 << QList<int>{0} << QList<bool>{true, true, false, true} << false;
        QTest::newRow("three added, two selected")
            << 0 << 3 << QList<int>{0, 2} << QList<bool>{true, true, true, false} << false;
        QTest::newRow("all removed")
            << 3 << 0 << QList<int>{} << QList<bool>{false, false, false, false} << false;
        QTest::newRow("added, on the icon's second time in the tray")
            << 0 << 3 << QList<int>{1} << QList<bool>{true, true, true, true} << true;
    }
    void theExportedMenuShowsTheListAsItIsNowAndItsEntriesRun() {
        QFETCH(int, filesBefore);
        QFETCH(int, filesAfter);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(QList<bool>, enabled);
        QFETCH(bool, hiddenBefore);
        PlayListModel& list = app->form().playList();
        auto fill = [&list](int files) {
            list.clear();
            for (int i = 0; i < files; ++i)
                list.append(QStringLiteral("/m/%1.mp3").arg(i));
        };
        fill(filesBefore);
        if (hiddenBefore) {
            hideWithF5();
            QVERIFY(sni::activate());
            QTRY_VERIFY_WITH_TIMEOUT(sni::items().isEmpty(), desktop::Patience);
            QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        }
        hideWithF5();
        // Opened once before: what the tray holds of the menu is then the list as it was.
        QVERIFY(!sni::menuEntries().isEmpty());

        fill(filesAfter);
        list.select(selectedAfter);
        QSignalSpy updates(window().menu(Control::TrayPopupMain), &QMenu::aboutToShow);
        const QList<sni::MenuEntry> entries = sni::menuEntries();
        QCOMPARE(updates.size(), 1);
        QMap<QString, bool> shown;
        QMap<QString, int> ids;
        for (const sni::MenuEntry& entry : entries) {
            if (entry.separator)
                continue;
            shown.insert(entry.label, entry.enabled);
            ids.insert(entry.label, entry.id);
        }
        const QMap<QString, bool> expected = {
            {QStringLiteral("Exit"), true},
            {QStringLiteral("About"), true},
            {QStringLiteral("Seek Next"), enabled[2]},
            {QStringLiteral("Seek Previous"), enabled[2]},
            {QStringLiteral("Mute / Un-Mute Toggle"), true},
            {QStringLiteral("Pause"), false}, // nothing plays
            {QStringLiteral("Play from Currently Selected"), enabled[3]},
            {QStringLiteral("Play"), enabled[0]},
            {QStringLiteral("Add"), true},
            {QStringLiteral("Save PlayList"), enabled[1]},
            {QStringLiteral("Load PlayList"), true},
            {QStringLiteral("Restore"), true},
        };
        QCOMPARE(shown, expected);

        // Its entries run their commands: Restore brings the window back.
        QVERIFY(sni::clickMenuEntry(ids.value(QStringLiteral("Restore"))));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(sni::items().isEmpty(), desktop::Patience);
    }

    // Last: the tray goes away while the window is hidden in it, and the window comes back.
    void theWindowComesBackWhenTheTrayGoes() {
        hideWithF5();
        QVERIFY(sni::quit());
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QVERIFY(!app->trayIcon().isShown());
    }
};

QTEST_MAIN(SniTrayEndToEndTest)
#include "test_sni_tray_e2e.moc"
