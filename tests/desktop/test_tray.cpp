// Hiding into the tray and back, what the icon's mouse messages do, and the tray menu's
// enabled states.

#include "form/command_table.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

const QStringList HideToTray = {QStringLiteral("window.hide"), QStringLiteral("tray.add")};
const QString Foreground = QStringLiteral("window.takeForeground");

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
            return setEnabled({Control::PlayTray, Control::SaveTray}, true) +
                   setEnabled(
                       {Control::NextMenu, Control::PrevMenu, Control::NextTray, Control::PrevTray},
                       seek) +
                   QStringList{setEnabled(Control::PlayCurrentTray, playFromSelected)};
        };
        QTest::newRow("empty") << 0 << QList<int>{} << -1 << false
                               << setEnabled({Control::PlayTray, Control::SaveTray,
                                              Control::PlayCurrentTray, Control::NextMenu,
                                              Control::PrevMenu, Control::NextTray,
                                              Control::PrevTray},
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
            f.form.Command2_Click();
        f.form.playList().setListIndex(focus);
        f.form.playList().select(selected);
        f.log.clear();

        f.form.menuOpening(Control::TrayPopupMain);

        QCOMPARE(f.log.calls, trace);
    }

    // What the user did on the icon decides: asking for its menu opens the menu, a left
    // double-click shows the window and then removes the icon, anything else does nothing. The
    // menu and the window come in front of the program the user works in: the program asks for
    // the foreground right before it shows them.
    void activation_data() {
        QTest::addColumn<TrayActivation>("activation");
        QTest::addColumn<QStringList>("trace");
        const QStringList none;
        QTest::newRow("context") << TrayActivation::Context
                                 << QStringList{Foreground, QStringLiteral("window.popupTrayMenu")};
        QTest::newRow("left double-click") << TrayActivation::DoubleClick
                                           << QStringList{Foreground, QStringLiteral("window.show"),
                                                          QStringLiteral("tray.remove")};
        // A StatusNotifier host's left click: such hosts send no double-click.
        QTest::newRow("activate") << TrayActivation::Activate
                                  << QStringList{Foreground, QStringLiteral("window.show"),
                                                 QStringLiteral("tray.remove")};
        QTest::newRow("single click") << TrayActivation::Click << none;
        QTest::newRow("other") << TrayActivation::Other << none;
    }

    void activation() {
        QFETCH(TrayActivation, activation);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();
        f.form.MinTrayMenu_Click();
        f.window.onPopupTrayMenu = nullptr;
        f.log.clear();

        emit f.tray.activated(activation);

        QCOMPARE(f.log.calls, trace);
    }

    // The menu that a right press opens is brought up to date as it opens.
    void rightPressUpdatesMenu() {
        FormFixture f;
        f.load();
        f.form.MinTrayMenu_Click();
        f.log.clear();

        emit f.tray.activated(TrayActivation::Context);

        QCOMPARE(f.log.calls.mid(0, 2),
                 (QStringList{Foreground, QStringLiteral("window.popupTrayMenu")}));
        QVERIFY(!f.isEnabled(Control::PlayTray));
    }

    // The window goes before the icon comes; the icon goes before the window comes back, in
    // front of the program the user works in (Restore, or its hot key from that program).
    void hideAndRestoreOrder_data() {
        QTest::addColumn<Control>("handler");
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("minimize as tray icon") << Control::MinTrayMenu << HideToTray;
        QTest::newRow("restore") << Control::RestoreTray
                                 << QStringList{QStringLiteral("tray.remove"), Foreground,
                                                QStringLiteral("window.show")};
    }

    void hideAndRestoreOrder() {
        QFETCH(Control, handler);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();

        QVERIFY(f.form.run(handler));
        QCOMPARE(f.log.calls, trace);
    }

    void hideThenRestore() {
        FormFixture f;
        f.load();
        f.form.MinTrayMenu_Click();
        QVERIFY(!f.window.visible);
        QVERIFY(f.tray.shown);

        QVERIFY(f.form.choose(Control::RestoreTray));
        QVERIFY(f.window.visible);
        QVERIFY(!f.tray.shown);
    }

    // Play from the tray menu while in the tray hides again: one icon stays.
    void playWhileInTray() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(2));
        f.form.MinTrayMenu_Click();
        f.log.clear();

        QVERIFY(f.form.choose(Control::PlayTray));

        QCOMPARE(f.log.calls.mid(f.log.calls.size() - HideToTray.size()), HideToTray);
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

        f.form.MinTrayMenu_Click();
        // The notice comes in front of the program that took over from the minimised window.
        QCOMPARE(f.log.filtered(QStringLiteral("window.")),
                 (QStringList{QStringLiteral("window.minimize"), Foreground}));
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].style, MessageStyle::information());
        QVERIFY(f.messages.shown[0].text.contains(QLatin1String("minimized")));

        f.log.clear();
        f.form.Command2_Click();
        f.form.MinTrayMenu_Click();
        QCOMPARE(
            f.log.filtered(QStringLiteral("window.")),
            (QStringList{QStringLiteral("window.minimize"), QStringLiteral("window.minimize")}));
        QCOMPARE(f.log.filtered(QStringLiteral("tray.")), QStringList());
        QCOMPARE(f.messages.shown.size(), 1);
    }

    // The tray host goes away while the window is hidden in it: the window comes back, as
    // Restore brings it, but without taking the foreground from the program the user works in:
    // nobody asked for it. Shown, or minimised for want of a tray, nothing happens.
    void trayHostGoesAway_data() {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("hidden in the tray")
            << true << QStringList{QStringLiteral("tray.remove"), QStringLiteral("window.show")};
        QTest::newRow("shown") << false << QStringList();
    }

    void trayHostGoesAway() {
        QFETCH(bool, hidden);
        QFETCH(QStringList, trace);
        FormFixture f;
        f.load();
        if (hidden)
            f.form.MinTrayMenu_Click();
        f.log.clear();

        f.tray.setAvailable(false);
        FormFixture::settle();
        QCOMPARE(f.log.calls, trace);
        QVERIFY(f.window.visible);
    }

    // A tray host that comes while the window is shown changes nothing until the next hide,
    // which uses it.
    void trayHostComesLater() {
        FormFixture f;
        f.tray.available = false;
        f.load();
        f.form.MinTrayMenu_Click();
        f.tray.setAvailable(true);
        FormFixture::settle();
        f.window.showWindow();
        f.log.clear();

        f.form.MinTrayMenu_Click();
        QCOMPARE(f.log.calls, HideToTray);
    }
};

QTEST_GUILESS_MAIN(TestTray)
#include "test_tray.moc"
