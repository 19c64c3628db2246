// The main window's state once Form_Load has run, before any operation or menu opening.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestFormLoad : public QObject {
    Q_OBJECT

private slots:
    void captionsAfterLoad_data() {
        QTest::addColumn<Control>("name");
        QTest::addColumn<QString>("caption");
        // Key hints follow a TAB and read back with it.
        QTest::newRow("PauseMenu2") << Control::PauseMenu2 << "Pa&use\tP";
        QTest::newRow("PrevMenu") << Control::PrevMenu << "Seek Pre&vious\t-";
        QTest::newRow("NextMenu") << Control::NextMenu << "Seek &Next\t+";
        QTest::newRow("MailMeMenu") << Control::MailMeMenu << "&Mail Brumo Roridozerer\tM";
        QTest::newRow("DisclaimerMenu") << Control::DisclaimerMenu << "&Disclaimer\tD";
        QTest::newRow("AboutMenu") << Control::AboutMenu << "&About\tA";
        QTest::newRow("Command2") << Control::Command2 << "&Play";
        QTest::newRow("Command3") << Control::Command3 << "Pa&use";
        QTest::newRow("Command5") << Control::Command5 << "&Mute";
        QTest::newRow("playmenu2") << Control::playmenu2 << "&Play";
        QTest::newRow("PlayTray") << Control::PlayTray << "Play";
        QTest::newRow("PauseTray") << Control::PauseTray << "Pause";
        QTest::newRow("MuteMenu") << Control::MuteMenu << "&Mute";
        QTest::newRow("window title") << Control::PlayListForm << "Brumo Sonavek";
        // The mixer's level is 0: the slider does not move, so the label stays empty.
        QTest::newRow("Label1") << Control::Label1 << "";
    }

    void captionsAfterLoad() {
        QFETCH(Control, name);
        QFETCH(QString, caption);
        FormFixture f;
        f.load();
        QCOMPARE(f.caption(name), caption);
    }

    void enabledAfterLoad_data() {
        QTest::addColumn<Control>("name");
        QTest::addColumn<bool>("enabled");
        using C = Control;
        for (Control name : {C::Command2, C::Command4, C::playmenu2, C::PauseMenu2, C::PauseTray})
            QTest::newRow(qPrintable(sonavek::objectName(name))) << name << false;
        // Enabled although the list is empty: only opening the File menu corrects them.
        for (Control name : {C::RemoveMenu,       C::MoveUpMenu, C::MoveDownMenu,
                             C::PrevMenu,         C::NextMenu,   C::playfromcurrentmenu,
                             C::SavePlayListMenu, C::Command1,   C::Command3,
                             C::Command5,         C::Command6,   C::Command7,
                             C::Slider1,          C::ExitTray,   C::AboutTray,
                             C::NextTray,         C::PrevTray,   C::MutePopMenu,
                             C::PlayCurrentTray,  C::PlayTray,   C::AddTray,
                             C::SaveTray,         C::LoadTray,   C::RestoreTray})
            QTest::newRow(qPrintable(sonavek::objectName(name))) << name << true;
    }

    void enabledAfterLoad() {
        QFETCH(Control, name);
        QFETCH(bool, enabled);
        FormFixture f;
        f.load();
        QCOMPARE(f.isEnabled(name), enabled);
    }

    // The captions come first, the window's own steps next, then the playback state, the
    // tray's pause entry and the volume start-up.
    void stepsRunInOrder() {
        FormFixture f;
        f.mixer.level = 30000;
        f.mixer.control = {7, 65535};
        f.form.Form_Load([&f] { f.log.add(QStringLiteral("window steps")); });

        const QStringList expected = {
            setCaption(Control::PauseMenu2, QStringLiteral("Pa&use\tP")),
            setCaption(Control::PrevMenu, QStringLiteral("Seek Pre&vious\t-")),
            setCaption(Control::NextMenu, QStringLiteral("Seek &Next\t+")),
            setCaption(Control::MailMeMenu, QStringLiteral("&Mail Brumo Roridozerer\tM")),
            setCaption(Control::DisclaimerMenu, QStringLiteral("&Disclaimer\tD")),
            setCaption(Control::AboutMenu, QStringLiteral("&About\tA")),
            QStringLiteral("window steps"),
            setEnabled(Control::PauseTray, false),
            QStringLiteral("mixer.open"),
            QStringLiteral("mixer.find"),
            QStringLiteral("mixer.read(7)"),
            setCaption(Control::Label1, QStringLiteral("46")),
            // Start-up shows the level and leaves it as it is: no write.
            setCaption(Control::Command5, QStringLiteral("&Mute")),
        };
        // When the desktop-wide keys start is no part of this order.
        QStringList trace = f.log.calls;
        trace.removeAll(QStringLiteral("hotkeys.start"));
        QCOMPARE(trace, expected);
        QCOMPARE(f.currentTrack(), -1);
        QVERIFY(!f.stopRequested());
        QCOMPARE(f.form.slider().minimum(), 0);
        QCOMPARE(f.form.slider().maximum(), 100);
        QCOMPARE(f.form.slider().value(), 46);
    }

    // The desktop-wide keys start with the window; a session that cannot have them, or keys
    // another program holds, are said once at start-up.
    void hotKeysAtStartUp_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QList<HotKey>>("refused");
        QTest::addColumn<QString>("message"); // a part of the text; empty: no message
        QTest::addColumn<MessageStyle>("style");
        QTest::newRow("all taken") << true << QList<HotKey>() << QString() << MessageStyle{};
        QTest::newRow("some refused")
            << true << QList<HotKey>{HotKey::P, HotKey::KeypadPlus}
            << "cannot: Ctrl+Alt+P, Ctrl+Alt+Num +." << MessageStyle::warning();
        QTest::newRow("all refused")
            << true << QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys))
            << "Another program already uses all of Sonavek's hot keys, so none of them works "
               "here. It may be another copy of Sonavek: when that copy exits, this one takes "
               "the hot keys."
            << MessageStyle::warning();
        QTest::newRow("no X11") << false << QList<HotKey>() << "hot keys are off"
                                << MessageStyle::information();
    }

    void hotKeysAtStartUp() {
        QFETCH(bool, supported);
        QFETCH(QList<HotKey>, refused);
        QFETCH(QString, message);
        QFETCH(MessageStyle, style);
        FormFixture f;
        f.hotKeys.supported = supported;
        f.hotKeys.refused = refused;
        f.form.Form_Load();

        QCOMPARE(f.log.filtered(QStringLiteral("hotkeys.start")).size(), supported ? 1 : 0);
        if (message.isEmpty()) {
            QCOMPARE(f.messages.shown.size(), 0);
            return;
        }
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown[0].text.contains(message), qPrintable(f.messages.shown[0].text));
        QCOMPARE(f.messages.shown[0].style, style);
    }

    // A desktop that turns the keys down after start-up (the user refused them) gets the same
    // message as a session without them, once, when it says so; the media keys are named.
    void hotKeysTurnedDownLater() {
        FormFixture f;
        f.form.Form_Load();
        QCOMPARE(f.messages.shown.size(), 0);
        f.hotKeys.turnDown();
        QCOMPARE(f.messages.shown.size(), 1);
        const QString text = f.messages.shown[0].text;
        QVERIFY2(text.contains(QStringLiteral("hot keys are off")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("media keys")), qPrintable(text));
        QCOMPARE(f.messages.shown[0].style, MessageStyle::information());

        FormFixture without;
        without.hotKeys.supported = false;
        without.form.Form_Load();
        QCOMPARE(without.messages.shown.size(), 1);
        QCOMPARE(without.messages.shown[0].text, text);
    }

    // Where one watcher brings the hot keys and the media keys alike, both go together, and
    // the message must not promise the media keys.
    void hotKeysOffWithTheMediaKeys() {
        FormFixture f;
        f.hotKeys.supported = false;
        f.hotKeys.mediaKeysToo = true;
        f.form.Form_Load();
        QCOMPARE(f.messages.shown.size(), 1);
        const QString text = f.messages.shown[0].text;
        QVERIFY2(text.contains(QStringLiteral("hot keys and the keyboard's media keys are off")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("still control playback")), qPrintable(text));
    }

    // A desktop that gives only some of the keys, after start-up: the others are named.
    void hotKeysPartlyGivenLater() {
        FormFixture f;
        f.form.Form_Load();
        QCOMPARE(f.messages.shown.size(), 0);
        f.hotKeys.refuseLater({HotKey::S, HotKey::KeypadMinus});
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text,
                 QStringLiteral("The desktop did not give Sonavek these hot keys: Ctrl+Alt+S, "
                                "Ctrl+Alt+Num -. The other hot keys work."));
        QCOMPARE(f.messages.shown[0].style, MessageStyle::warning());
    }
};

QTEST_GUILESS_MAIN(TestFormLoad)
#include "test_form_load.moc"
