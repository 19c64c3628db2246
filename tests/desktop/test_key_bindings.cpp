// The desktop-wide Ctrl+Alt keys and the characters typed in the window, each leading to
// exactly one operation, and the hot-key help box.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Two entries, the first one playing, hidden in the tray: each operation leaves a trace.
void playFirstOfTwo(FormFixture& f) {
    f.load();
    f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
    f.form.run(QStringLiteral("Command2_Click"));
    f.log.clear();
}

// The trace an operation leaves when run by name in that state; empty for no operation.
QStringList traceOf(const QString& operation) {
    FormFixture f;
    playFirstOfTwo(f);
    if (!operation.isEmpty()) {
        f.form.run(operation);
        FormFixture::settle();
    }
    return f.log.calls;
}

} // namespace

class TestKeyBindings : public QObject {
    Q_OBJECT

private slots:
    void hotKey_data() {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("operation");
        QTest::newRow("S: stop") << 0x53 << "Command7_Click";
        QTest::newRow("P: pause") << 0x50 << "PauseMenu2_Click";
        QTest::newRow("M: mute") << 0x4D << "Command5_Click";
        QTest::newRow("X: close") << 0x58 << "Command6_Click";
        QTest::newRow("keypad +: seek next") << 0x6B << "nextmenu_Click";
        QTest::newRow("keypad -: seek previous") << 0x6D << "prevmenu_Click";
        QTest::newRow("R: restore") << 0x52 << "RestoreTray_Click";
        // The main keyboard's + and - are not hot keys, only the keypad's.
        QTest::newRow("main keyboard +") << 0xBB << "";
        QTest::newRow("main keyboard -") << 0xBD << "";
        QTest::newRow("A") << 0x41 << "";
        QTest::newRow("small p as a character code") << int('p') << "";
        QTest::newRow("zero") << 0 << "";
    }

    void hotKey() {
        QFETCH(int, virtualKey);
        QFETCH(QString, operation);
        FormFixture f;
        playFirstOfTwo(f);

        f.hotKeys.release(virtualKey);
        FormFixture::settle();

        const QStringList expected = traceOf(operation);
        QVERIFY(operation.isEmpty() || !expected.isEmpty());
        QCOMPARE(f.log.calls, expected);
    }

    // The mute hot key answers an empty list with the toggle's own message.
    void muteHotKeyWithEmptyList() {
        FormFixture f;
        f.load();

        f.hotKeys.release(VirtualKey::M);

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(No files are currently loaded or playing.)")});
    }

    void typedCharacter_data() {
        QTest::addColumn<int>("character");
        QTest::addColumn<QString>("operation");
        QTest::newRow("P") << int('P') << "PauseMenu2_Click";
        QTest::newRow("k") << int('k') << "Command1_Click";
        QTest::newRow("m") << int('m') << "Command4_Click";
        QTest::newRow("M") << int('M') << "MailMeMenu_Click";
        QTest::newRow("D") << int('D') << "DisclaimerMenu_Click";
        QTest::newRow("A") << int('A') << "AboutMenu_Click";
        // Case matters.
        QTest::newRow("p") << int('p') << "";
        QTest::newRow("K") << int('K') << "";
        QTest::newRow("d") << int('d') << "";
        QTest::newRow("a") << int('a') << "";
        // The keys shown beside the seek entries are hints only.
        QTest::newRow("+") << int('+') << "";
        QTest::newRow("-") << int('-') << "";
        QTest::newRow("Esc") << 27 << "";
        QTest::newRow("S") << int('S') << "";
    }

    void typedCharacter() {
        QFETCH(int, character);
        QFETCH(QString, operation);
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

        QVERIFY(f.form.trigger(QStringLiteral("HotKeyMenu")));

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
        QCOMPARE(f.messages.shown[0].style, 0x10040u);
        QCOMPARE(f.messages.shown[0].title, QStringLiteral("Hot Keys..."));
    }
};

QTEST_GUILESS_MAIN(TestKeyBindings)
#include "test_key_bindings.moc"
