// The tray icon on a StatusNotifier tray (KDE, XFCE, GNOME's AppIndicator extension): the
// program hides into the test desktop's StatusNotifier tray and comes back by its clicks.
// Runs in a desktop started with --sni-tray.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "sni_tray_driver.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class SniTrayEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }

    void hideWithF5() {
        QVERIFY(QTest::qWaitForWindowActive(&window(), desktop::Patience));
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
        QVERIFY(QTest::qWaitForWindowActive(&window(), desktop::Patience));
        QTRY_VERIFY_WITH_TIMEOUT(sni::items().isEmpty(), desktop::Patience);
    }

    // A right click opens the tray menu, brought up to date, and its entries work.
    void rightClickOpensTheMenuWhoseRestoreWorks() {
        app->form().playList().append(QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        app->form().playList().select({0, 2});
        hideWithF5();
        QMap<Control, bool> enabled;
        QVERIFY(desktop::withPopupMenu(
            window().menu(Control::TrayPopupMain), sni::contextMenu, [&](QMenu* menu) {
                for (Control entry :
                     {Control::PlayTray, Control::NextTray, Control::PlayCurrentTray})
                    enabled[entry] = window().action(entry)->isEnabled();
                QAction* restore = window().action(Control::RestoreTray);
                desktop::click(menu->mapToGlobal(menu->actionGeometry(restore).center()), 1);
            }));
        const QMap<Control, bool> expected = {{Control::PlayTray, true},
                                              {Control::NextTray, true},
                                              {Control::PlayCurrentTray, false}};
        QCOMPARE(enabled, expected);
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
