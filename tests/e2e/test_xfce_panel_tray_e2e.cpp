// The tray icon in XFCE's own panel (xfce4-panel 4.18's status tray), clicked as a user clicks
// it. That tray shows the menu the item exports over the bus and never asks the program to show
// one. Runs in a desktop started with --xfce-panel (it skips in the others).
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "playlist/play_list_model.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class XfcePanelTrayEndToEndTest : public QObject {
    Q_OBJECT

    // How long the panel's menu may take to show after a right click.
    static constexpr int MenuShowsWithin = 10000;

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }

    // The panel's status tray runs in a process of its own (wrapper-2.0), whose windows are
    // the tray and, once open, the menu.
    static QStringList trayWindows() {
        return desktop::commandOutput(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--class"), QStringLiteral("wrapper-2.0")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.xfce.Panel")))
            QSKIP("this desktop has no XFCE panel (run it with --xfce-panel)");
    }

    void init() {
        app = std::make_unique<Application>();
        app->Main();
    }
    void cleanup() { app.reset(); }

    // Files added while the window is hidden, then a right click on the icon: the panel shows
    // the program's menu, which brings itself up to date once as it opens, and its Restore
    // entry brings the window back.
    void rightClickShowsTheProgramsMenuWhoseEntriesRun() {
        QVERIFY(QTest::qWaitForWindowActive(&window(), desktop::Patience));
        QVERIFY(desktop::key(QStringLiteral("F5")));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QVERIFY(app->trayIcon().isStatusNotifierItem());
        QTRY_VERIFY_WITH_TIMEOUT(desktop::trayIconGeometry().isValid(), desktop::Patience);

        app->form().playList().append(QStringList{"/m/a.mp3", "/m/b.mp3"});
        QSignalSpy updates(window().menu(Control::TrayPopupMain), &QMenu::aboutToShow);
        const int windowsBefore = trayWindows().size();
        // The panel asks the menu to bring itself up to date as it maps it. Until it has read
        // the menu (just after the icon shows) it answers a right click with its own menu:
        // that one is closed and the click made again, as a user would.
        const QDeadlineTimer deadline(desktop::Patience);
        while (updates.isEmpty() && !deadline.hasExpired()) {
            desktop::click(desktop::trayIconGeometry().center(), 3);
            if (!QTest::qWaitFor([&] { return !updates.isEmpty(); }, MenuShowsWithin))
                QVERIFY(desktop::key(QStringLiteral("Escape")));
        }
        QCOMPARE(updates.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(trayWindows().size() > windowsBefore, desktop::Patience);
        QVERIFY(!window().menu(Control::TrayPopupMain)->isVisible()); // the panel's, not ours
        QVERIFY(window().action(Control::PlayTray)->isEnabled());

        // Restore is the menu's last entry: Up from no entry chosen reaches it.
        QVERIFY(desktop::key(QStringLiteral("Up")));
        QVERIFY(desktop::key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!desktop::trayIconGeometry().isValid(), desktop::Patience);
        QCOMPARE(updates.size(), 1);
    }
};

QTEST_MAIN(XfcePanelTrayEndToEndTest)
#include "test_xfce_panel_tray_e2e.moc"
