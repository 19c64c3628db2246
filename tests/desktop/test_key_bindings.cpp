// The desktop-wide Ctrl+Alt keys and the characters typed in the window, each leading to
// exactly one operation, and the hot-key help box.

#include "desktop/key_bindings.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Two entries, the first one playing, hidden in the tray: each operation leaves a trace.
void playFirstOfTwo(FormFixture& f) {
    f.load();
    f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    f.form.Command2_Click();
    f.log.clear();
}

// The trace an operation leaves when its control's handler runs in that state; empty for
// none.
QStringList traceOf(const QList<Control>& operation) {
    FormFixture f;
    playFirstOfTwo(f);
    for (Control control : operation) {
        f.form.run(control);
        FormFixture::settle();
    }
    return f.log.calls;
}

} // namespace

class TestKeyBindings : public QObject {
    Q_OBJECT

private slots:
    void hotKey_data() {
        QTest::addColumn<HotKey>("key");
        QTest::addColumn<Control>("operation");
        QTest::newRow("S: stop") << HotKey::S << Control::Command7;
        QTest::newRow("P: pause") << HotKey::P << Control::PauseMenu2;
        QTest::newRow("M: mute") << HotKey::M << Control::Command5;
        QTest::newRow("X: close") << HotKey::X << Control::Command6;
        QTest::newRow("keypad +: seek next") << HotKey::KeypadPlus << Control::NextMenu;
        QTest::newRow("keypad -: seek previous") << HotKey::KeypadMinus << Control::PrevMenu;
        QTest::newRow("R: restore") << HotKey::R << Control::RestoreTray;
    }

    void hotKey() {
        QFETCH(HotKey, key);
        QFETCH(Control, operation);
        FormFixture f;
        playFirstOfTwo(f);

        f.hotKeys.release(key);
        FormFixture::settle();

        const QStringList expected = traceOf({operation});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(f.log.calls, expected);
    }

    // How messages name the keys: "another program already uses these hot keys" and the
    // desktop refusing some of them list the keys in the order given.
    void hotKeyNames() {
        QCOMPARE(hotKeyList(QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys))),
                 QStringLiteral("Ctrl+Alt+M, Ctrl+Alt+P, Ctrl+Alt+R, Ctrl+Alt+S, Ctrl+Alt+X, "
                                "Ctrl+Alt+Num +, Ctrl+Alt+Num -"));
        QCOMPARE(hotKeyList({HotKey::KeypadMinus, HotKey::S}),
                 QStringLiteral("Ctrl+Alt+Num -, Ctrl+Alt+S"));
        QCOMPARE(hotKeyList({}), QString());
    }

    // The mute hot key answers an empty list with the toggle's own message.
    void muteHotKeyWithEmptyList() {
        FormFixture f;
        f.load();

        f.hotKeys.release(HotKey::M);
        FormFixture::settle();

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(No files are currently loaded or playing.)")});
    }

    // Releases that reach the program together are handled one per turn of the event loop,
    // each after the ends of playback its predecessor caused: a seek's own end must not be
    // taken for the end of the stop that follows it.
    void releasesTogetherMeetTheStateTheirPredecessorsLeft() {
        FormFixture f;
        f.load();
        f.add(numberedPaths(3));
        f.form.Command2_Click();
        f.log.clear();

        f.hotKeys.release(HotKey::KeypadPlus);
        f.hotKeys.release(HotKey::S);
        FormFixture::settle();

        QCOMPARE(f.playerCalls(),
                 (QStringList{"player.stop", "player.load(/m/0.mp3)", "player.start",
                              "player.load(/m/1.mp3)", "player.start", "player.stop"}));
        QCOMPARE(f.caption(Control::Command2), QStringLiteral("&Play"));
        QCOMPARE(f.currentTrack(), -1);
        QVERIFY(!f.stopRequested());
    }

    void typedCharacter_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<QList<Control>>("operation"); // none, or the one it runs
        QTest::newRow("P") << QChar(u'P') << QList{Control::PauseMenu2};
        QTest::newRow("k") << QChar(u'k') << QList{Control::Command1};
        QTest::newRow("m") << QChar(u'm') << QList{Control::Command4};
        QTest::newRow("M") << QChar(u'M') << QList{Control::MailMeMenu};
        QTest::newRow("D") << QChar(u'D') << QList{Control::DisclaimerMenu};
        QTest::newRow("A") << QChar(u'A') << QList{Control::AboutMenu};
        // Case matters.
        const QList<Control> none;
        QTest::newRow("p") << QChar(u'p') << none;
        QTest::newRow("K") << QChar(u'K') << none;
        QTest::newRow("d") << QChar(u'd') << none;
        QTest::newRow("a") << QChar(u'a') << none;
        // The keys shown beside the seek entries are hints only.
        QTest::newRow("+") << QChar(u'+') << none;
        QTest::newRow("-") << QChar(u'-') << none;
        QTest::newRow("Esc") << QChar(27) << none;
        QTest::newRow("S") << QChar(u'S') << none;
    }

    void typedCharacter() {
        QFETCH(QChar, character);
        QFETCH(QList<Control>, operation);
        FormFixture f;
        playFirstOfTwo(f);

        f.form.Form_KeyPress(character);
        FormFixture::settle();

        const QStringList expected = traceOf(operation);
        QVERIFY(operation.isEmpty() || !expected.isEmpty());
        QCOMPARE(f.log.calls, expected);
    }

    void helpBox() {
        FormFixture f;
        f.load();

        QVERIFY(f.form.choose(Control::HotKeyMenu));

        QCOMPARE(f.messages.shown.size(), 1);
        const QString gap = QStringLiteral("\r\n\r\n");
        QCOMPARE(f.messages.shown[0].text,
                 QStringLiteral("Use the following HotKeys at any time while Sonavek is running to "
                                "perform the given tasks:") +
                     gap + QStringLiteral("Control, Alt, P =   Pause") + gap +
                     QStringLiteral("Control, Alt, S =   Stop") + gap +
                     QStringLiteral("Control, Alt, M =   Mute") + gap +
                     QStringLiteral("Control, Alt,  + =   Seek Next") + gap +
                     QStringLiteral("Control, Alt,  -  =   Seek Previous") + gap +
                     QStringLiteral("Control, Alt, R =   Restore Sonavek from Icon") + gap +
                     QStringLiteral("Control, Alt,  X =   Exit"));
        QCOMPARE(f.messages.shown[0].style,
                 (MessageStyle{MessageButtons::Ok, MessageIcon::Information, true}));
        QCOMPARE(f.messages.shown[0].title, QStringLiteral("Hot Keys..."));
    }
};

QTEST_GUILESS_MAIN(TestKeyBindings)
#include "test_key_bindings.moc"
