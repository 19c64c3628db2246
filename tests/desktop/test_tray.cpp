// Hiding into the tray and back, what the icon's mouse messages do, and the tray menu's
// enabled states.

#include "form/control_inventory.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

const QStringList HideToTray = {QStringLiteral("window.hide"),
                                QStringLiteral("window.removeFromTaskList"),
                                QStringLiteral("tray.add")};

} // namespace

class TestTray : public QObject {
    Q_OBJECT

private slots:
    // Opening the tray menu sets its entries (and the File menu's two seek entries) in this
    // order, from the list alone: playback and the focus play no part.
    void menuUpdate_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QStringList>("trace");

        const auto filled = [](bool seek, bool playFromSelected) {
            return setEnabled({"PlayTray", "SaveTray"}, true) +
                   setEnabled({"NextMenu", "PrevMenu", "NextTray", "PrevTray"}, seek) +
                   QStringList{setEnabled(QStringLiteral("PlayCurrentTray"), playFromSelected)};
        };
        QTest::newRow("empty") << 0 << QList<int>{} << -1 << false
                               << setEnabled({"PlayTray", "SaveTray", "PlayCurrentTray", "NextMenu",
                                              "PrevMenu", "NextTray", "PrevTray"},
                                             false);
        QTest::newRow("one, not selected")
            << 1 << QList<int>{} << 0 << false << filled(false, false);
        QTest::newRow("one, selected") << 1 << QList<int>{0} << 0 << false << filled(false, true);
        QTest::newRow("one, selected, playing")
            << 1 << QList<int>{0} << 0 << true << filled(false, true);
        QTest::newRow("three, two selected")
            << 3 << QList<int>{0, 2} << 2 << false << filled(true, false);
        QTest::newRow("three, two selected, playing")
            << 3 << QList<int>{0, 2} << 2 << true << filled(true, false);
        QTest::newRow("three, one selected, focus elsewhere")
            << 3 << QList<int>{1} << 2 << false << filled(true, true);
        QTest::newRow("three, none selected, focus on one")
            << 3 << QList<int>{} << 1 << false << filled(true, false);
    }

    void menuUpdate() {
        QFETCH(int, count);
        QFETCH(QList<int>, selected);
        QFETCH(int, focus);
        QFETCH(bool, playing);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();
        f.add(numberedPaths(count));
        if (playing)
            f.form.run(QStringLiteral("Command2_Click"));
        f.form.playList().setListIndex(focus);
        f.form.playList().select(selected);
        f.log.clear();

        f.form.menuOpening(MenuName::Tray);

        QCOMPARE(f.log.calls, trace);
    }

    // The icon's message code decides: a right-button press opens the menu, a left
    // double-click shows the window and then removes the icon, anything else does nothing.
    void mouseMessage_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("trace");
        const QStringList none;
        QTest::newRow("right button down")
            << 0x204 << QStringList{QStringLiteral("window.popupTrayMenu")};
        QTest::newRow("left double-click")
            << 0x203 << QStringList{QStringLiteral("window.show"), QStringLiteral("tray.remove")};
        QTest::newRow("move") << 0x200 << none;
        QTest::newRow("left button down") << 0x201 << none;
        QTest::newRow("left button up") << 0x202 << none;
        QTest::newRow("right button up") << 0x205 << none;
        QTest::newRow("right double-click") << 0x206 << none;
        QTest::newRow("middle button down") << 0x207 << none;
        QTest::newRow("zero") << 0 << none;
    }

    void mouseMessage() {
        QFETCH(int, code);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();
        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        f.window.onPopupTrayMenu = nullptr;
        f.log.clear();

        emit f.tray.mouseMessage(code);

        QCOMPARE(f.log.calls, trace);
    }

    // The menu that a right press opens is brought up to date as it opens.
    void rightPressUpdatesMenu() {
        FormFixture f;
        f.load();
        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        f.log.clear();

        emit f.tray.mouseMessage(TrayMouse::RightButtonDown);

        QCOMPARE(f.log.calls.value(0), QStringLiteral("window.popupTrayMenu"));
        QVERIFY(!f.isEnabled(QStringLiteral("PlayTray")));
    }

    // The window goes before the icon comes; the icon goes before the window comes back.
    void hideAndRestoreOrder_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("minimize as tray icon") << "MinTrayMenu_Click" << HideToTray;
        QTest::newRow("restore") << "RestoreTray_Click"
                                 << QStringList{QStringLiteral("tray.remove"),
                                                QStringLiteral("window.show")};
    }

    void hideAndRestoreOrder() {
        QFETCH(QString, handler);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();

        QVERIFY(f.form.run(handler));
        QCOMPARE(f.log.calls, trace);
    }

    void hideThenRestore() {
        FormFixture f;
        f.load();
        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        QVERIFY(!f.window.visible);
        QVERIFY(f.tray.shown);

        QVERIFY(f.form.trigger(QStringLiteral("RestoreTray")));
        QVERIFY(f.window.visible);
        QVERIFY(!f.tray.shown);
    }

    // Play from the tray menu while in the tray hides again: one icon stays.
    void playWhileInTray() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(2));
        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        f.log.clear();

        QVERIFY(f.form.trigger(QStringLiteral("PlayTray")));

        QCOMPARE(f.log.calls.mid(f.log.calls.size() - 3), HideToTray);
        QVERIFY(f.tray.shown);
        QVERIFY(!f.window.visible);
    }

    // Without a notification area the window is minimised instead, and the user is told so
    // once.
    void withoutTrayHost() {
        FormFixture f;
        f.tray.available = false;
        f.load();
        f.add(numberedPaths(1));

        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        QCOMPARE(f.log.filtered(QStringLiteral("window.")),
                 QStringList{QStringLiteral("window.minimize")});
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].style, MessageStyle::IconInformation);
        QVERIFY(f.messages.shown[0].text.contains(QLatin1String("minimized")));

        f.log.clear();
        f.form.run(QStringLiteral("Command2_Click"));
        f.form.run(QStringLiteral("MinTrayMenu_Click"));
        QCOMPARE(
            f.log.filtered(QStringLiteral("window.")),
            (QStringList{QStringLiteral("window.minimize"), QStringLiteral("window.minimize")}));
        QCOMPARE(f.log.filtered(QStringLiteral("tray.")), QStringList());
        QCOMPARE(f.messages.shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTray)
#include "test_tray.moc"
