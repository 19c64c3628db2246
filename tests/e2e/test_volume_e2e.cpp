// The volume slider and the mute toggle for real: the program sets the test desktop's
// PulseAudio sink "speakers", and pactl, from outside, tells what the server holds.
// Run once with the desktop's sound server and once without any (SONAVEK_E2E_NO_SOUND_SERVER).
#include "../platform/mixer/sound_cards.h"
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/command_table.h"
#include "form/play_list_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// The server's full volume (PA_VOLUME_NORM), the top of the mixer's scale.
constexpr quint32 FullVolume = 65536;

const QString Speakers = QStringLiteral("speakers");
// A second output, loaded by the tests that switch the default output to it.
const QString Headphones = QStringLiteral("headphones");

bool withoutSoundServer() {
    return qEnvironmentVariableIsSet("SONAVEK_E2E_NO_SOUND_SERVER");
}

QString pactl(const QStringList& arguments) {
    return desktop::commandOutput(QStringLiteral("pactl"), arguments);
}

// The level of each of the sink's channels, as the server reports them:
// "Volume: front-left: 30147 /  46% / -20.21 dB,   front-right: 30147 /  46% / -20.21 dB".
QList<quint32> sinkLevels(const QString& sink = Speakers) {
    static const QRegularExpression channel(QStringLiteral(R"(:\s*(\d+)\s*/\s*\d+%)"));
    const QString report = pactl({QStringLiteral("get-sink-volume"), sink});
    QList<quint32> levels;
    for (const QRegularExpressionMatch& m : channel.globalMatch(report))
        levels << m.captured(1).toUInt();
    return levels;
}

// The sink's level when every channel holds the same one; -1 when they differ or there is none.
qint64 sinkLevel(const QString& sink = Speakers) {
    const QList<quint32> levels = sinkLevels(sink);
    if (levels.isEmpty() || levels.count(levels.first()) != levels.size())
        return -1;
    return levels.first();
}

// One level for every channel, or one per channel.
void setSinkLevels(const QList<quint32>& levels, const QString& sink = Speakers) {
    QStringList arguments{QStringLiteral("set-sink-volume"), sink};
    for (quint32 level : levels)
        arguments << QString::number(level);
    pactl(arguments);
}

void setSinkLevel(quint32 level, const QString& sink = Speakers) {
    setSinkLevels({level}, sink);
}

QString defaultSink() {
    return pactl({QStringLiteral("get-default-sink")}).trimmed();
}

// Runs the test desktop's sound-server script ("stop", "start", "restart").
void soundServer(const QString& command) {
    desktop::commandOutput(qEnvironmentVariable("SONAVEK_SOURCE_DIR") +
                               QStringLiteral("/scripts/test-sound-server.sh"),
                           {command});
}

// A second null sink for the length of a test; the default goes back to "speakers" after.
class SecondSink {
public:
    SecondSink()
        : module_(pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=") + Headphones})
                      .trimmed()) {}
    ~SecondSink() {
        pactl({QStringLiteral("set-default-sink"), Speakers});
        if (!module_.isEmpty())
            pactl({QStringLiteral("unload-module"), module_});
    }
    SecondSink(const SecondSink&) = delete;
    SecondSink& operator=(const SecondSink&) = delete;

    bool isLoaded() const { return !module_.isEmpty(); }

private:
    QString module_;
};

// Answers every message box shown while it lives, and keeps their texts.
class MessageBoxWatch {
public:
    MessageBoxWatch() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            texts_ << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer_.start();
    }

    QStringList texts() const { return texts_; }

private:
    QTimer timer_;
    QStringList texts_;
};

// The ways to the mute toggle.
enum class MuteWay { CtrlM, ToolbarButton, TrayEntry };

} // namespace

Q_DECLARE_METATYPE(MuteWay)
Q_DECLARE_METATYPE(QList<quint32>)

class VolumeEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }
    QString caption(Control control) { return app->form().controls().caption(control); }

    // Sets the sink's level, then starts the program, which reads it.
    void start(quint32 level) { start(QList<quint32>{level}); }
    void start(const QList<quint32>& levels) {
        setSinkLevels(levels);
        const QList<quint32> expected =
            levels.size() == 1 ? QList<quint32>{levels[0], levels[0]} : levels;
        QCOMPARE(sinkLevels(), expected);
        app = std::make_unique<Application>();
        app->Main();
        QVERIFY(desktop::waitForActive(&window()));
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

    // Start-up shows the sink's level and writes nothing: the sink keeps its level, its balance
    // and any amplification until the user moves the slider or mutes.
    void startUpSetsTheSliderAndLeavesTheSinkAsItIs_data() {
        QTest::addColumn<QList<quint32>>("levels");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");

        // 30000 x 100 / 65536 = 45.78.
        QTest::newRow("between two positions") << QList<quint32>{30000, 30000} << 46 << "46";
        QTest::newRow("full volume") << QList<quint32>{FullVolume, FullVolume} << 100 << "100";
        // Past full volume the server amplifies; the slider's scale ends at full volume.
        QTest::newRow("amplified") << QList<quint32>{80000, 80000} << 100 << "100";
        // The loudest channel sets the slider: 45000 x 100 / 65536 = 68.66.
        QTest::newRow("unequal channels") << QList<quint32>{45000, 30000} << 69 << "69";
        // No change of position, so the label stays empty.
        QTest::newRow("silent") << QList<quint32>{0, 0} << 0 << "";
    }
    void startUpSetsTheSliderAndLeavesTheSinkAsItIs() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(QList<quint32>, levels);
        QFETCH(int, position);
        QFETCH(QString, label);

        start(levels);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window().volumeSlider()->isEnabled());
        QCOMPARE(window().volumeSlider()->value(), position);
        QCOMPARE(window().volumeLabel()->text(), label);
        QCOMPARE(sinkLevels(), levels);
    }

    // The loudest channel takes the slider's level and the others keep their share of it,
    // through silence and back.
    void writesKeepTheBalanceBetweenChannels() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        start(QList<quint32>{45000, 30000});
        if (QTest::currentTestFailed())
            return;
        app->form().playList().append(QStringList{QStringLiteral("/music/a.mp3")});
        QSlider* slider = window().volumeSlider();
        slider->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(slider->hasFocus(), desktop::Patience);

        // 65536 x 30000 / 45000 = 43690.67, rounded down.
        QVERIFY(desktop::key(QStringLiteral("End")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), (QList<quint32>{FullVolume, 43690}),
                                  desktop::Patience);
        QVERIFY(desktop::key(QStringLiteral("Home")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), (QList<quint32>{0, 0}), desktop::Patience);
        // 50 x 65536 / 100 = 32768; 32768 x 30000 / 45000 = 21845.33.
        for (int step = 0; step < 10; ++step)
            QVERIFY(desktop::key(QStringLiteral("Page_Up")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), (QList<quint32>{32768, 21845}), desktop::Patience);

        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), (QList<quint32>{0, 0}), desktop::Patience);
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevels(), (QList<quint32>{32768, 21845}), desktop::Patience);
    }

    // Another program or the desktop's volume keys change the level: the slider and its label
    // follow, and the new level stays as it was set.
    void followsChangesMadeElsewhereWithoutWritingThemBack_data() {
        QTest::addColumn<QList<quint32>>("levels");
        QTest::addColumn<int>("position");

        QTest::newRow("equal channels") << QList<quint32>{13107, 13107} << 20;
        QTest::newRow("unequal channels") << QList<quint32>{20000, 45000} << 69;
        QTest::newRow("amplified") << QList<quint32>{90000, 90000} << 100;
        QTest::newRow("silent") << QList<quint32>{0, 0} << 0;
    }
    void followsChangesMadeElsewhereWithoutWritingThemBack() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        QFETCH(QList<quint32>, levels);
        QFETCH(int, position);

        start(30000);
        if (QTest::currentTestFailed())
            return;
        setSinkLevels(levels);

        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), position, desktop::Patience);
        QCOMPARE(window().volumeLabel()->text(), QString::number(position));
        QCOMPARE(sinkLevels(), levels);
    }

    // The slider and the mute toggle act on whichever sink is the server's default output.
    void followsTheDefaultOutput() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        start(30000);
        if (QTest::currentTestFailed())
            return;
        const SecondSink headphones;
        QVERIFY(headphones.isLoaded());
        setSinkLevel(20000, Headphones);
        pactl({QStringLiteral("set-default-sink"), Headphones});
        QCOMPARE(defaultSink(), Headphones);

        // 20000 x 100 / 65536 = 30.52.
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 31, desktop::Patience);
        QCOMPARE(sinkLevel(Headphones), qint64(20000));

        app->form().playList().append(QStringList{QStringLiteral("/music/a.mp3")});
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(Headphones), qint64(0), desktop::Patience);
        // 31 x 65536 / 100 = 20316.16.
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(Headphones), qint64(20316), desktop::Patience);
        QSlider* slider = window().volumeSlider();
        slider->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(slider->hasFocus(), desktop::Patience);
        QVERIFY(desktop::key(QStringLiteral("Home")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(Headphones), qint64(0), desktop::Patience);
        QCOMPARE(sinkLevel(Speakers), qint64(30000));

        // Back to the first output: the slider shows its level again.
        pactl({QStringLiteral("set-default-sink"), Speakers});
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 46, desktop::Patience);
        QCOMPARE(sinkLevel(Headphones), qint64(0));
    }

    // While the sound server is away the slider is disabled; once it is back the slider shows
    // its level and acts on it again. Nothing of this is worth a message box.
    void comesBackWithTheSoundServer() {
        if (withoutSoundServer())
            QSKIP("this run has no sound server");
        start(30000);
        if (QTest::currentTestFailed())
            return;
        const MessageBoxWatch boxes;

        soundServer(QStringLiteral("stop"));
        QTRY_VERIFY_WITH_TIMEOUT(!window().volumeSlider()->isEnabled(), desktop::Patience);
        soundServer(QStringLiteral("start"));
        // The new server's sink starts at full volume.
        QTRY_VERIFY_WITH_TIMEOUT(window().volumeSlider()->isEnabled(), desktop::Patience);
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 100, desktop::Patience);
        // PipeWire, starting, shows a stand-in sink at full volume before it names its own
        // default: a change made to the sink and seen on the slider says the slider is on it.
        setSinkLevel(32768);
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 50, desktop::Patience);

        app->form().playList().append(QStringList{QStringLiteral("/music/a.mp3")});
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(), qint64(0), desktop::Patience);
        QVERIFY(desktop::key(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(sinkLevel(), qint64(32768), desktop::Patience);

        // A restart in one go, as a desktop's sound settings do it.
        setSinkLevel(30000);
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 46, desktop::Patience);
        soundServer(QStringLiteral("restart"));
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 100, desktop::Patience);
        QVERIFY(window().volumeSlider()->isEnabled());
        setSinkLevel(13107);
        QTRY_COMPARE_WITH_TIMEOUT(window().volumeSlider()->value(), 20, desktop::Patience);
        QCOMPARE(boxes.texts(), QStringList());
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
        QVERIFY(desktop::waitForActive(&window()));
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
