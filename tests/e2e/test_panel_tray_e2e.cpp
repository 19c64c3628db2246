// The tray icon in a desktop's own panel, clicked as a user clicks it: XFCE's (xfce4-panel 4.18's
// status tray) or LXQt's (lxqt-panel's status notifier). Those trays show the menu the item
// exports over the bus and never ask the program to show one. Runs in a desktop started with
// --xfce-panel or --lxqt-panel (it skips in the others).
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "playlist/play_list_model.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

QStringList visibleWindowsOfClass(const QString& windowClass) {
    return desktop::commandOutput(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--class"), windowClass})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A window's place on the screen, asked of the X server.
QRect windowGeometry(const QString& window) {
    static const QRegularExpression place(
        QStringLiteral(R"(Position: (-?\d+),(-?\d+).*\n\s*Geometry: (\d+)x(\d+))"));
    const QRegularExpressionMatch m = place.match(desktop::commandOutput(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window}));
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
            m.captured(4).toInt()};
}

// The items the panel's watcher holds.
QStringList registeredItems() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("RegisteredStatusNotifierItems");
    // A connection of the test's own: the program's would be busy answering itself.
    QDBusPendingCall pending =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel-test"))
            .asyncCall(get);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, desktop::Patience) ||
        pending.isError())
        return {};
    return pending.reply().arguments().value(0).value<QDBusVariant>().variant().toStringList();
}

} // namespace

class PanelTrayEndToEndTest : public QObject {
    Q_OBJECT

    // How long the panel's menu may take to show after a right click.
    static constexpr int MenuShowsWithin = 10000;

    enum class Panel { Xfce, Lxqt };
    Panel panel = Panel::Xfce;
    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }

    // The windows of the panel's tray: the menu it shows is one more.
    QStringList trayWindows() const {
        // XFCE's status tray runs in a process of its own, wrapper-2.0.
        return visibleWindowsOfClass(panel == Panel::Xfce ? QStringLiteral("wrapper-2.0")
                                                          : QStringLiteral("lxqt-panel"));
    }

    // Where the panel shows the icon; empty while it shows none.
    QRect iconPlace() const {
        if (panel == Panel::Xfce)
            return desktop::trayIconGeometry();
        // LXQt's panel draws its buttons inside its one window, the status notifier (its only
        // plugin here) at its left end: a square as high as the panel.
        if (registeredItems().isEmpty())
            return {};
        for (const QString& id : visibleWindowsOfClass(QStringLiteral("lxqt-panel"))) {
            const QRect bar = windowGeometry(id);
            if (bar.width() > 2 * bar.height())
                return {bar.topLeft(), QSize(bar.height(), bar.height())};
        }
        return {};
    }

private slots:
    void initTestCase() {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.xfce.Panel")))
            panel = Panel::Xfce;
        else if (!visibleWindowsOfClass(QStringLiteral("lxqt-panel")).isEmpty())
            panel = Panel::Lxqt;
        else
            QSKIP("this desktop has no XFCE or LXQt panel (run it with --xfce-panel or "
                  "--lxqt-panel)");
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
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(desktop::key(QStringLiteral("F5")));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QVERIFY(app->trayIcon().isStatusNotifierItem());
        QTRY_VERIFY_WITH_TIMEOUT(iconPlace().isValid(), desktop::Patience);

        app->form().playList().append(QStringList{"/m/a.mp3", "/m/b.mp3"});
        QSignalSpy updates(window().menu(Control::TrayPopupMain), &QMenu::aboutToShow);
        const int windowsBefore = trayWindows().size();
        // The panel asks the menu to bring itself up to date as it opens it. Until it has read
        // the menu (just after the icon shows) it answers a right click with a menu of its own:
        // that one is closed and the click made again, as a user would.
        const QDeadlineTimer deadline(desktop::Patience);
        while (updates.isEmpty() && !deadline.hasExpired()) {
            desktop::click(iconPlace().center(), 3);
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
        QTRY_VERIFY_WITH_TIMEOUT(!iconPlace().isValid(), desktop::Patience);
        QCOMPARE(updates.size(), 1);
    }
};

QTEST_MAIN(PanelTrayEndToEndTest)
#include "test_panel_tray_e2e.moc"
