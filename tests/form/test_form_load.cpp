// The main window's state once Form_Load has run, before any operation or menu opening.

#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestFormLoad : public QObject {
    Q_OBJECT

private slots:
    void captionsAfterLoad_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Key hints follow a TAB and read back with it.
        QTest::newRow("PauseMenu2") << "PauseMenu2"
                                    << "Pa&use\tP";
        QTest::newRow("PrevMenu") << "PrevMenu"
                                  << "Seek Pre&vious\t-";
        QTest::newRow("NextMenu") << "NextMenu"
                                  << "Seek &Next\t+";
        QTest::newRow("MailMeMenu") << "MailMeMenu"
                                    << "&Mail Brumo Roridozerer\tM";
        QTest::newRow("DisclaimerMenu") << "DisclaimerMenu"
                                        << "&Disclaimer\tD";
        QTest::newRow("AboutMenu") << "AboutMenu"
                                   << "&About\tA";
        QTest::newRow("Command2") << "Command2"
                                  << "&Play";
        QTest::newRow("Command3") << "Command3"
                                  << "Pa&use";
        QTest::newRow("Command5") << "Command5"
                                  << "&Mute";
        QTest::newRow("playmenu2") << "playmenu2"
                                   << "&Play";
        QTest::newRow("PlayTray") << "PlayTray"
                                  << "Play";
        QTest::newRow("PauseTray") << "PauseTray"
                                   << "Pause";
        QTest::newRow("MuteMenu") << "MuteMenu"
                                  << "&Mute";
        QTest::newRow("window title") << "PlayListForm"
                                      << "Brumo Sonavek";
        // The mixer's level is 0: the slider does not move, so the label stays empty.
        QTest::newRow("Label1") << "Label1"
                                << "";
    }

    void captionsAfterLoad() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        FormFixture f;
        f.load();
        QCOMPARE(f.caption(name), caption);
    }

    void enabledAfterLoad_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        for (const char* name : {"Command2", "Command4", "playmenu2", "PauseMenu2", "PauseTray"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        // Enabled although the list is empty: only opening the File menu corrects them.
        for (const char* name : {"RemoveMenu",       "MoveUpMenu", "MoveDownMenu",
                                 "PrevMenu",         "NextMenu",   "playfromcurrentmenu",
                                 "SavePlayListMenu", "Command1",   "Command3",
                                 "Command5",         "Command6",   "Command7",
                                 "Slider1",          "ExitTray",   "AboutTray",
                                 "NextTray",         "PrevTray",   "MutePopMenu",
                                 "PlayCurrentTray",  "PlayTray",   "AddTray",
                                 "SaveTray",         "LoadTray",   "RestoreTray"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }

    void enabledAfterLoad() {
        QFETCH(QString, name);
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
        f.mixer.control = {7, 0, 65535};
        f.form.Form_Load([&f] { f.log.add(QStringLiteral("window steps")); });

        const QStringList expected = {
            setCaption(QStringLiteral("PauseMenu2"), QStringLiteral("Pa&use\tP")),
            setCaption(QStringLiteral("PrevMenu"), QStringLiteral("Seek Pre&vious\t-")),
            setCaption(QStringLiteral("NextMenu"), QStringLiteral("Seek &Next\t+")),
            setCaption(QStringLiteral("MailMeMenu"), QStringLiteral("&Mail Brumo Roridozerer\tM")),
            setCaption(QStringLiteral("DisclaimerMenu"), QStringLiteral("&Disclaimer\tD")),
            setCaption(QStringLiteral("AboutMenu"), QStringLiteral("&About\tA")),
            QStringLiteral("window steps"),
            setEnabled(QStringLiteral("PauseTray"), false),
            QStringLiteral("mixer.open"),
            QStringLiteral("mixer.find"),
            QStringLiteral("mixer.read(7)"),
            setCaption(QStringLiteral("Label1"), QStringLiteral("46")),
            QStringLiteral("mixer.write(30146)"),
            setCaption(QStringLiteral("Command5"), QStringLiteral("&Mute")),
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
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("message"); // a part of the text; empty: no message
        QTest::addColumn<unsigned>("style");
        QTest::newRow("all taken") << true << QStringList() << QString() << 0u;
        QTest::newRow("some refused") << true << QStringList{"Ctrl+Alt+P", "Ctrl+Alt+S"}
                                      << "Ctrl+Alt+P, Ctrl+Alt+S" << MessageStyle::IconWarning;
        QTest::newRow("no X11") << false << QStringList() << "hot keys are off"
                                << MessageStyle::IconInformation;
    }

    void hotKeysAtStartUp() {
        QFETCH(bool, supported);
        QFETCH(QStringList, refused);
        QFETCH(QString, message);
        QFETCH(unsigned, style);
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
};

QTEST_GUILESS_MAIN(TestFormLoad)
#include "test_form_load.moc"
