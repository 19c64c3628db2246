// How the hot keys are offered to a desktop's global-shortcuts portal, and when the program
// uses the portal rather than X11 key grabs.
#include "desktop/key_bindings.h"
#include "platform/hotkeys/hot_key_route.h"
#include "platform/hotkeys/portal_shortcuts.h"

#include <QSet>
#include <QTest>

using namespace sonavek;

class TestPortalShortcuts : public QObject {
    Q_OBJECT

private slots:
    // Each hot key, its id, the keys asked for and the operation the desktop shows for it.
    void shortcut_data() {
        QTest::addColumn<HotKey>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<Control>("operation");
        QTest::addColumn<QString>("description");
        QTest::newRow("P") << HotKey::P << "pause"
                           << "CTRL+ALT+p" << Control::PauseMenu2 << "Pause or resume";
        QTest::newRow("S") << HotKey::S << "stop"
                           << "CTRL+ALT+s" << Control::Command7 << "Stop";
        QTest::newRow("M") << HotKey::M << "mute"
                           << "CTRL+ALT+m" << Control::Command5 << "Mute or un-mute";
        QTest::newRow("X") << HotKey::X << "exit"
                           << "CTRL+ALT+x" << Control::ExitMenu2
                           << "Exit (asks to save a changed list)";
        QTest::newRow("R") << HotKey::R << "restore"
                           << "CTRL+ALT+r" << Control::RestoreTray
                           << "Restore the window from the tray";
        // The keypad's keys, not the main keyboard's "plus" and "minus".
        QTest::newRow("keypad +") << HotKey::KeypadPlus << "seek-next"
                                  << "CTRL+ALT+KP_Add" << Control::NextMenu << "Seek next";
        QTest::newRow("keypad -") << HotKey::KeypadMinus << "seek-previous"
                                  << "CTRL+ALT+KP_Subtract" << Control::PrevMenu << "Seek previous";
    }

    void shortcut() {
        QFETCH(HotKey, key);
        QFETCH(QString, id);
        QFETCH(QString, trigger);
        QFETCH(Control, operation);
        QFETCH(QString, description);
        const auto row = std::find_if(portalShortcuts().begin(), portalShortcuts().end(),
                                      [&](const PortalShortcut& s) { return s.key == key; });
        QVERIFY(row != portalShortcuts().end());
        QCOMPARE(row->id, id);
        QCOMPARE(row->preferredTrigger, trigger);
        QCOMPARE(row->description, description);
        // The id the desktop reports leads back to the key, and so to the same operation as
        // the key on X11.
        QCOMPARE(hotKeyOfPortalShortcut(id), std::optional<HotKey>(key));
        QCOMPARE(hotKeyTarget(*hotKeyOfPortalShortcut(id)), operation);
    }

    // Seven rows, one per key, in the keys' own order, with ids the desktop can tell apart.
    void oneRowPerKey() {
        const QList<PortalShortcut>& table = portalShortcuts();
        QCOMPARE(table.size(), std::size(AllHotKeys));
        QSet<QString> ids;
        for (qsizetype i = 0; i < table.size(); ++i) {
            QCOMPARE(table[i].key, AllHotKeys[i]);
            ids.insert(table[i].id);
        }
        QCOMPARE(ids.size(), table.size());
    }

    void idsNotOurs_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("other case") << "Stop";
        QTest::newRow("trigger, not id") << "CTRL+ALT+s";
        QTest::newRow("another program's") << "screenshot";
    }

    void idsNotOurs() {
        QFETCH(QString, id);
        QCOMPARE(hotKeyOfPortalShortcut(id), std::nullopt);
    }

    // Tokens become parts of object paths: only letters, digits and "_".
    void tokens() {
        QCOMPARE(portalToken(1), QStringLiteral("org_example_Sonavek_1"));
        QCOMPARE(portalToken(12), QStringLiteral("org_example_Sonavek_12"));
    }

    void requestPaths_data() {
        QTest::addColumn<QString>("uniqueName");
        QTest::addColumn<QString>("path");
        QTest::newRow("unique name") << ":1.42"
                                     << "/org/freedesktop/portal/desktop/request/1_42/t_3";
        QTest::newRow("longer") << ":10.207"
                                << "/org/freedesktop/portal/desktop/request/10_207/t_3";
    }

    void requestPaths() {
        QFETCH(QString, uniqueName);
        QFETCH(QString, path);
        QCOMPARE(portalRequestPath(uniqueName, QStringLiteral("t_3")), path);
    }

    // Which way the keys come, by the session's environment.
    void route_data() {
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<HotKeyRoute>("route");
        QTest::newRow("X11 session") << ""
                                     << "x11" << HotKeyRoute::X11KeyGrabs;
        QTest::newRow("nothing said") << ""
                                      << "" << HotKeyRoute::X11KeyGrabs;
        QTest::newRow("tty") << ""
                             << "tty" << HotKeyRoute::X11KeyGrabs;
        QTest::newRow("Wayland") << "wayland-0"
                                 << "wayland" << HotKeyRoute::PortalShortcuts;
        QTest::newRow("Wayland display only") << "wayland-1"
                                              << "" << HotKeyRoute::PortalShortcuts;
        // Started from a shell that has lost WAYLAND_DISPLAY, or through XWayland.
        QTest::newRow("session type only") << ""
                                           << "wayland" << HotKeyRoute::PortalShortcuts;
    }

    void route() {
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, sessionType);
        QFETCH(HotKeyRoute, route);
        QCOMPARE(hotKeyRoute(waylandDisplay, sessionType), route);
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "test_portal_shortcuts.moc"
