// Message boxes come in front of the program the user works in: a box raised while the main
// window is not the active one (hidden in the tray, minimised for want of a tray, or behind
// another program) asks for the foreground right before it shows; over the active window it
// asks nothing.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

enum class Window { Active, BehindAnotherProgram, InTheTray, MinimizedWithoutTray };

// What raises the box.
enum class Cause {
    ExitHotKey,         // the save question of a changed list
    MuteHotKeyEmpty,    // "No files are currently loaded or playing."
    SeekNextHotKeyLast, // "The current file is the last file in your list."
    KeysRefusedLater,   // the desktop gives some hot keys up after start-up
    KeysTurnedDown,     // ... or all of them
};

const QString Foreground = QStringLiteral("window.takeForeground");

void place(FormFixture& f, Window window) {
    switch (window) {
    case Window::Active:
        break;
    case Window::BehindAnotherProgram:
        f.window.active = false;
        break;
    case Window::MinimizedWithoutTray:
        f.tray.available = false;
        [[fallthrough]];
    case Window::InTheTray:
        f.form.MinTrayMenu_Click();
        break;
    }
}

void prepare(FormFixture& f, Cause cause) {
    switch (cause) {
    case Cause::ExitHotKey:
        f.add(numberedPaths(1));
        f.messages.answers = {MessageAnswer::Cancel};
        break;
    case Cause::SeekNextHotKeyLast:
        f.add(numberedPaths(2));
        f.form.playList().setListIndex(1);
        f.form.playfromcurrentmenu_Click();
        break;
    default:
        break;
    }
}

void raise(FormFixture& f, Cause cause) {
    switch (cause) {
    case Cause::ExitHotKey:
        f.hotKeys.release(HotKey::X);
        break;
    case Cause::MuteHotKeyEmpty:
        f.hotKeys.release(HotKey::M);
        break;
    case Cause::SeekNextHotKeyLast:
        f.hotKeys.release(HotKey::KeypadPlus);
        break;
    case Cause::KeysRefusedLater:
        f.hotKeys.refuseLater({HotKey::S});
        break;
    case Cause::KeysTurnedDown:
        f.hotKeys.turnDown();
        break;
    }
    FormFixture::settle();
}

// The boxes shown and the foreground asked for, in order.
QStringList boxesAndForeground(const CallLog& log) {
    QStringList out;
    for (const QString& call : log.calls)
        if (call == Foreground || call.startsWith(QLatin1String("message(")))
            out << (call == Foreground ? call : QStringLiteral("box"));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Cause)

class TestBoxesInFront : public QObject {
    Q_OBJECT

private slots:
    void boxComesInFront_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<bool>("foreground");
        using W = Window;
        using C = Cause;
        QTest::newRow("exit question, window active") << W::Active << C::ExitHotKey << false;
        QTest::newRow("exit question, behind another program")
            << W::BehindAnotherProgram << C::ExitHotKey << true;
        QTest::newRow("exit question, in the tray") << W::InTheTray << C::ExitHotKey << true;
        QTest::newRow("exit question, minimised without a tray")
            << W::MinimizedWithoutTray << C::ExitHotKey << true;
        QTest::newRow("mute notice, window active") << W::Active << C::MuteHotKeyEmpty << false;
        QTest::newRow("mute notice, in the tray") << W::InTheTray << C::MuteHotKeyEmpty << true;
        QTest::newRow("seek notice, window active") << W::Active << C::SeekNextHotKeyLast << false;
        QTest::newRow("seek notice, behind another program")
            << W::BehindAnotherProgram << C::SeekNextHotKeyLast << true;
        QTest::newRow("keys refused later, in the tray")
            << W::InTheTray << C::KeysRefusedLater << true;
        QTest::newRow("keys turned down, in the tray") << W::InTheTray << C::KeysTurnedDown << true;
        QTest::newRow("keys turned down, window active") << W::Active << C::KeysTurnedDown << false;
    }

    void boxComesInFront() {
        QFETCH(Window, window);
        QFETCH(Cause, cause);
        QFETCH(bool, foreground);
        FormFixture f;
        f.load();
        prepare(f, cause);
        place(f, window);
        f.log.clear();

        raise(f, cause);

        const QStringList expected = foreground ? QStringList{Foreground, QStringLiteral("box")}
                                                : QStringList{QStringLiteral("box")};
        QCOMPARE(boxesAndForeground(f.log), expected);
    }

    // Each box of several asks again: the one before may have handed the foreground back, as
    // closing the save question and the failed save's notice after it do.
    void everyBoxAsks() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(1));
        f.form.MinTrayMenu_Click();
        f.messages.answers = {MessageAnswer::Yes};
        f.fileDialog.choose({QStringLiteral("/no/such/folder/list.ply")});
        f.log.clear();

        f.hotKeys.release(HotKey::X);
        FormFixture::settle();

        QVERIFY(!f.closed);
        QCOMPARE(boxesAndForeground(f.log), (QStringList{Foreground, QStringLiteral("box"),
                                                         Foreground, QStringLiteral("box")}));
    }
};

QTEST_GUILESS_MAIN(TestBoxesInFront)
#include "test_boxes_in_front.moc"
