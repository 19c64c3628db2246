// The volume slider and the mute toggle for real: the program sets the test desktop's
// PulseAudio sink "speakers", and pactl, from outside, tells what the server holds.
// Run once with the desktop's sound server and once without any (SONAVEK_E2E_NO_SOUND_SERVER).
#include "../platform/mixer/sound_cards.h"
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// The server's full volume (PA_VOLUME_NORM), the top of the mixer's scale.
constexpr quint32 FullVolume = 65536;

const QString Sink = QStringLiteral("speakers");

bool withoutSoundServer() {
    return qEnvironmentVariableIsSet("SONAVEK_E2E_NO_SOUND_SERVER");
}

// The level of each of the sink's channels, as the server reports them:
// "Volume: front-left: 30147 /  46% / -20.21 dB,   front-right: 30147 /  46% / -20.21 dB".
QList<quint32> sinkLevels() {
    static const QRegularExpression channel(QStringLiteral(R"(:\s*(\d+)\s*/\s*\d+%)"));
    const QString report =
        desktop::commandOutput(QStringLiteral("pactl"), {QStringLiteral("get-sink-volume"), Sink});
    QList<quint32> levels;
    for (const QRegularExpressionMatch& m : channel.globalMatch(report))
        levels << m.captured(1).toUInt();
    return levels;
}

// The sink's level when every channel holds the same one; -1 when they differ or there is none.
qint64 sinkLevel() {
    const QList<quint32> levels = sinkLevels();
    if (levels.isEmpty() || levels.count(levels.first()) != levels.size())
        return -1;
    return levels.first();
}

void setSinkLevel(quint32 level) {
    desktop::commandOutput(QStringLiteral("pactl"),
                           {QStringLiteral("set-sink-volume"), Sink, QString::number(level)});
}

// The ways to the mute toggle.
enum class MuteWay { CtrlM, ToolbarButton, TrayEntry };

} // namespace

Q_DECLARE_METATYPE(MuteWay)

class VolumeEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }
    QString caption(Control control) { return app->form().controls().caption(control); }

    // Sets the sink's level, then starts the program, which reads it.
    void start(quint32 level) {
        setSinkLevel(level);
        QCOMPARE(sinkLevel(), qint64(level));
        app = std::make_unique<Application>();
        app->Main();
        QVERIFY(QTest::qWaitForWindowActive(&window(), desktop::Patience));
    }

    // The tray route needs the window hidden into the tray first.
    void prepare(MuteWay way) {
        if (way != MuteWay::TrayEntry)
            return;
        QVERIFY(desktop::key(QStringLiteral("F5")));
        QTRY_VERIFY_WITH_TIMEOUT(desktop::trayIconGeometry().isValid(), desktop::Patience);
    }

    void toggleMute(MuteWay way) {
        switch (way) {
        case MuteWay::CtrlM:
            QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
            break;
        case MuteWay::ToolbarButton: {
            QWidget* button =
                window().toolbar()->widgetForAction(window().toolbarButton(ToolbarButton::Mute));
            QVERIFY(button);
            desktop::click(button->mapToGlobal(button->rect().center()), 1);
            break;
        }
        case MuteWay::TrayEntry:
            QVERIFY(desktop::chooseFromTrayMenu(window().menu(Control::TrayPopupMain),
                                                window().action(Control::MutePopMenu)));
            break;
        }
    }

    void addMuteWays() {
        QTest::addColumn<MuteWay>("way");
        QTest::newRow("Ctrl+M in the window") << MuteWay::CtrlM;
        QTest::newRow("the toolbar's Mute") << MuteWay::ToolbarButton;
        QTest::newRow("the tray's Mute / Un-Mute Toggle") << MuteWay::TrayEntry;
    }

private slots:
    void cleanup() { app.reset(); }

    void startUpSetsTheSliderFromTheSinkAndWritesItsLevelBack_data() {
        QTest::addColumn<quint32>("sinkLevel");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("levelAfter");

        // 30000 x 100 / 65536 = 45.78; 46 x 65536 / 100 = 30146.56.
        QTest::newRow("rounded to the slider's resolution") << 30000u << 46 << "46" << 30147u;
        QTest::newRow("half way") << 32768u << 50 << "50" << 32768u;
        QTest::newRow("full volume") << FullVolume << 100 << "100" << FullVolume;
        // Past full volume the server amplifies; the scale ends at full volume.
        QTest::newRow("amplified") << 80000u << 100 << "100" << FullVolume;
        // No change of position, so nothing is written and the label stays empty.
        QTest::newRow("silent") << 0u << 0 << "" << 0u;
    }
    void startUpSetsTheSliderFromTheSinkAndWritesItsLevelBack() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(quint32, sinkLevel);
        QFETCH(int, position);
        QFETCH(QString, label);
        QFETCH(quint32, levelAfter);

        start(sinkLevel);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window().volumeSlider()->isEnabled());
        QCOMPARE(window().volumeSlider()->value(), position);
        QCOMPARE(window().volumeLabel()->text(), label);
        const QList<quint32> levels = sinkLevels();
        QVERIFY(!levels.isEmpty());
        for (quint32 level : levels)
            QCOMPARE(level, levelAfter);
    }

    void movingTheSliderSetsTheSink_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("position");
        QTest::addColumn<quint32>("level");

        // From 46, where a sink level of 30000 puts the slider.
        QTest::newRow("Home to 0") << QStringList{"Home"} << 0 << 0u;
        QTest::newRow("arrows to 50")
            << QStringList{"Right", "Right", "Right", "Right"} << 50 << 32768u;
        QTest::newRow("End to 100") << QStringList{"End"} << 100 << FullVolume;
        // 41 x 65536 / 100 = 26869.76.
        QTest::newRow("Page Down by 5") << QStringList{"Page_Down"} << 41 << 26870u;
        QTest::newRow("Left by 1") << QStringList{"Left"} << 45 << 29491u;
    }
    void movingTheSliderSetsTheSink() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(QStringList, keys);
        QFETCH(int, position);
        QFETCH(quint32, level);

        start(30000);
        if (QTest::currentTestFailed())
            return;
        QSlider* slider = window().volumeSlider();
        slider->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(slider->hasFocus(), desktop::Patience);
        for (const QString& key : keys)
            QVERIFY(desktop::key(key));
        QTRY_COMPARE_WITH_TIMEOUT(slider->value(), position, desktop::Patience);
        QCOMPARE(window().volumeLabel()->text(), QString::number(position));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(), qint64(level), desktop::Patience);
    }

    void muteWritesSilenceAndUnMuteTheSlidersLevel_data() { addMuteWays(); }
    void muteWritesSilenceAndUnMuteTheSlidersLevel() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(MuteWay, way);
        if (way == MuteWay::TrayEntry && !QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has no tray host");

        start(30000);
        if (QTest::currentTestFailed())
            return;
        app->form().playList().append(QStringList{QStringLiteral("/music/a.mp3")});
        prepare(way);
        // Someone else turns the sink up: un-muting brings back the slider's level, not this.
        setSinkLevel(50000);

        toggleMute(way);
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(), qint64(0), desktop::Patience);
        QCOMPARE(caption(Control::Command5), QStringLiteral("&Un-Mute"));
        QCOMPARE(caption(Control::MuteMenu), QStringLiteral("&Un-Mute"));
        QCOMPARE(window().volumeSlider()->value(), 46);
        QCOMPARE(window().volumeLabel()->text(), QStringLiteral("46"));

        toggleMute(way);
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(), qint64(30147), desktop::Patience);
        QCOMPARE(caption(Control::Command5), QStringLiteral("&Mute"));
        QCOMPARE(caption(Control::MuteMenu), QStringLiteral("&Mute"));
    }

    void muteWithAnEmptyListSaysSoAndWritesNothing_data() { addMuteWays(); }
    void muteWithAnEmptyListSaysSoAndWritesNothing() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(MuteWay, way);
        if (way == MuteWay::TrayEntry && !QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has no tray host");

        start(30000);
        if (QTest::currentTestFailed())
            return;
        prepare(way);
        setSinkLevel(20000);

        auto seen = desktop::answerNextMessageBox();
        toggleMute(way);
        QTRY_VERIFY_WITH_TIMEOUT(seen->has_value(), desktop::Patience);
        QCOMPARE((*seen)->text, QStringLiteral("No files are currently loaded or playing."));
        QCOMPARE((*seen)->title, QStringLiteral("Brumo Sonavek"));
        QCOMPARE((*seen)->icon, QMessageBox::NoIcon);
        QCOMPARE(sinkLevel(), qint64(20000));
        QCOMPARE(caption(Control::Command5), QStringLiteral("&Mute"));
    }

    void withoutASoundServerTheWarningComesBeforeTheWindow() {
        if (!withoutSoundServer())
            QSKIP("this run has a sound server; the run without one covers it");
        if (machineHasSoundCard())
            QSKIP("this machine's sound card would stand in for the missing server");

        app = std::make_unique<Application>();
        auto seen = desktop::answerNextMessageBox();
        app->Main(); // returns once the warning is answered and the window shows
        QVERIFY(seen->has_value());
        QCOMPARE((*seen)->text, QStringLiteral("Could not open the mixer device."));
        QCOMPARE((*seen)->title, QStringLiteral("Brumo Sonavek"));
        QCOMPARE((*seen)->icon, QMessageBox::Warning);
        QVERIFY2((*seen)->otherWindows.isEmpty(), "a window showed before the warning closed");

        QVERIFY(QTest::qWaitForWindowExposed(&window(), desktop::Patience));
        QVERIFY(!window().volumeSlider()->isEnabled());
        QCOMPARE(window().volumeLabel()->text(), QString());

        // The toggle still turns its captions, and un-muting shows the slider's position.
        app->form().playList().append(QStringList{QStringLiteral("/music/a.mp3")});
        QVERIFY(QTest::qWaitForWindowActive(&window(), desktop::Patience));
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command5), QStringLiteral("&Un-Mute"),
                                  desktop::Patience);
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(caption(Control::Command5), QStringLiteral("&Mute"),
                                  desktop::Patience);
        QCOMPARE(window().volumeLabel()->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(VolumeEndToEndTest)
#include "test_volume_e2e.moc"
