// The volume slider, its label and the mute toggle over the fake mixer: the conversions
// between slider positions and mixer levels, start-up, and the two captions of the mute state.

#include "form_fixture.h"
#include "volume/volume_math.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

QString write(int level) {
    return QStringLiteral("mixer.write(%1)").arg(level);
}

void loadWithLevel(FormFixture& f, quint32 level, qint32 maximum = 65535) {
    f.mixer.control = {7, maximum};
    f.mixer.level = level;
    f.load();
}

} // namespace

class TestVolume : public QObject {
    Q_OBJECT

private slots:
    // Halves go to the even neighbour.
    void levelFromPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("level");
        QTest::newRow("50: 32767.5") << 50 << 32768;
        QTest::newRow("30: 19660.5") << 30 << 19660;
        QTest::newRow("10: 6553.5") << 10 << 6554;
        QTest::newRow("46: 30146.1") << 46 << 30146;
        QTest::newRow("100") << 100 << 65535;
        QTest::newRow("1: 655.35") << 1 << 655;
        QTest::newRow("0") << 0 << 0;
    }

    // A slider move shows its position and writes its level.
    void levelFromPosition() {
        QFETCH(int, position);
        QFETCH(int, level);
        FormFixture f;
        loadWithLevel(f, 13107); // position 20
        f.log.clear();

        f.form.slider().setValue(position);

        QCOMPARE(f.log.calls,
                 (QStringList{setCaption(Control::Label1, QString::number(position)), write(level),
                              setCaption(Control::Command5, QStringLiteral("&Mute"))}));
    }

    void positionFromLevel_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("30000 of 65535: 45.78") << 30000 << 65535 << 46;
        QTest::newRow("65535 of 65535") << 65535 << 65535 << 100;
        QTest::newRow("half of 200: 50") << 100 << 200 << 50;
        QTest::newRow("1 of 200: 0.5 to even") << 1 << 200 << 0;
        QTest::newRow("3 of 200: 1.5 to even") << 3 << 200 << 2;
    }

    void positionFromLevel() {
        QFETCH(int, level);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QCOMPARE(sonavek::positionFromLevel(level, 100, maximum), std::optional<qint32>(position));
    }

    // Start-up puts the slider where the level says and shows the position; the level itself
    // stays as it is (its balance, or a level past the slider's scale) until the user acts.
    void startUpMovesSlider() {
        FormFixture f;
        f.mixer.control = {7, 65535};
        f.mixer.level = 30000;
        f.form.Form_Load();

        QCOMPARE(f.form.slider().value(), 46);
        QCOMPARE(f.caption(Control::Label1), QStringLiteral("46"));
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Mute"));
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList());
        QCOMPARE(f.mixer.level, std::optional<quint32>(30000));
        QVERIFY(f.isEnabled(Control::Slider1));
        QCOMPARE(f.messages.shown.size(), 0);
    }

    // The slider stays at 0 and the label empty when nothing moves it: a level of 0, a level
    // that cannot be read, or a control whose scale is empty.
    void startUpLeavesSlider_data() {
        QTest::addColumn<std::optional<quint32>>("level");
        QTest::addColumn<int>("maximum");
        QTest::newRow("level 0") << std::optional<quint32>(0) << 65535;
        QTest::newRow("unreadable level") << std::optional<quint32>() << 65535;
        QTest::newRow("maximum 0") << std::optional<quint32>(500) << 0;
    }

    void startUpLeavesSlider() {
        QFETCH(std::optional<quint32>, level);
        QFETCH(int, maximum);
        FormFixture f;
        f.mixer.control = {7, maximum};
        f.mixer.level = level;
        f.form.Form_Load();

        QCOMPARE(f.form.slider().value(), 0);
        QCOMPARE(f.caption(Control::Label1), QString());
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList());
        QVERIFY(f.isEnabled(Control::Slider1));
    }

    void startUpWithoutMixer_data() {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("hasSpeaker");
        QTest::addColumn<QString>("text");
        QTest::newRow("no mixer") << false << true << "Could not open the mixer device.";
        QTest::newRow("no speaker volume") << true << false << "Could not open the waveout device.";
    }

    void startUpWithoutMixer() {
        QFETCH(bool, opens);
        QFETCH(bool, hasSpeaker);
        QFETCH(QString, text);
        FormFixture f;
        f.mixer.opens = opens;
        f.mixer.hasSpeaker = hasSpeaker;
        f.form.Form_Load();

        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, text);
        QCOMPARE(f.messages.shown[0].style, MessageStyle::warning());
        QCOMPARE(f.messages.shown[0].title, QString());
        QVERIFY(!f.isEnabled(Control::Slider1));
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.read")), QStringList());
        QCOMPARE(f.form.volume().VolumeControl().maximum, 0);

        // The toggle still switches its captions and un-muting shows the slider's position, but
        // without a speaker volume there is nothing to write to: a card's other controls
        // (its headphones, say) are not the speakers'.
        f.add({QStringLiteral("/m/a.mp3")});
        f.form.Command5_Click();
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Un-Mute"));
        QCOMPARE(f.caption(Control::MuteMenu), QStringLiteral("&Un-Mute"));
        f.form.Command5_Click();
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Mute"));
        QCOMPARE(f.caption(Control::MuteMenu), QStringLiteral("&Mute"));
        QCOMPARE(f.caption(Control::Label1), QStringLiteral("0"));
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList());
    }

    // Muting writes 0 whether or not anything plays and leaves the slider and label alone;
    // un-muting writes the slider's level, not the one before the mute.
    void muteAndUnMute() {
        FormFixture f;
        loadWithLevel(f, 30000);
        f.add({QStringLiteral("/m/a.mp3")});

        f.form.Command5_Click();
        QCOMPARE(
            f.log.calls,
            (QStringList{setCaption(Control::Command5, QStringLiteral("&Un-Mute")),
                         setCaption(Control::MuteMenu, QStringLiteral("&Un-Mute")), write(0)}));
        QCOMPARE(f.form.slider().value(), 46);
        QCOMPARE(f.caption(Control::Label1), QStringLiteral("46"));

        f.log.clear();
        f.form.Command5_Click();
        QCOMPARE(f.log.calls,
                 (QStringList{setCaption(Control::Command5, QStringLiteral("&Mute")),
                              setCaption(Control::MuteMenu, QStringLiteral("&Mute")),
                              setCaption(Control::Label1, QStringLiteral("46")), write(30146),
                              setCaption(Control::Command5, QStringLiteral("&Mute"))}));
    }

    // A slider move after a mute clears the button's mute state only; the menu entry, never
    // consulted, keeps "&Un-Mute" until the next toggle, which reads the button.
    void sliderMoveAfterMute() {
        FormFixture f;
        loadWithLevel(f, 30000);
        f.add({QStringLiteral("/m/a.mp3")});
        f.form.Command5_Click();

        f.form.slider().setValue(30);
        QCOMPARE(f.mixer.level, std::optional<quint32>(19660));
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Mute"));
        QCOMPARE(f.caption(Control::MuteMenu), QStringLiteral("&Un-Mute"));

        QVERIFY(f.form.choose(Control::MuteMenu));
        QCOMPARE(f.mixer.level, std::optional<quint32>(0));
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Un-Mute"));
        QCOMPARE(f.caption(Control::MuteMenu), QStringLiteral("&Un-Mute"));
    }

    // A level set elsewhere moves the slider and its label and ends a mute, as a slider move
    // does, but is not written back; the next user move writes again.
    void followsChangesMadeElsewhere_data() {
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<int>("position");
        QTest::newRow("playing") << false << 13107u << 20;
        QTest::newRow("muted") << true << 50000u << 76;
        QTest::newRow("silenced elsewhere") << false << 0u << 0;
    }
    void followsChangesMadeElsewhere() {
        QFETCH(bool, mutedBefore);
        QFETCH(quint32, level);
        QFETCH(int, position);
        FormFixture f;
        loadWithLevel(f, 30000);
        f.add({QStringLiteral("/m/a.mp3")});
        if (mutedBefore)
            f.form.Command5_Click();
        f.log.clear();

        f.mixer.changeLevelElsewhere(level);
        QTRY_COMPARE(f.form.slider().value(), position);
        QCOMPARE(f.caption(Control::Label1), QString::number(position));
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Mute"));
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList());
        QCOMPARE(f.mixer.level, std::optional<quint32>(level));

        f.form.slider().setValue(30);
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList{write(19660)});
    }

    // While the mixer is away the slider is disabled; back, it shows the level the mixer then
    // holds. Neither says a word.
    void followsTheMixerAwayAndBack() {
        FormFixture f;
        loadWithLevel(f, 30000);
        f.log.clear();

        f.mixer.setAvailable(false);
        QTRY_VERIFY(!f.isEnabled(Control::Slider1));
        QCOMPARE(f.form.slider().value(), 46);

        f.mixer.setAvailable(true, 65535);
        QTRY_VERIFY(f.isEnabled(Control::Slider1));
        QCOMPARE(f.form.slider().value(), 100);
        QCOMPARE(f.caption(Control::Label1), QStringLiteral("100"));
        QCOMPARE(f.log.filtered(QStringLiteral("mixer.write")), QStringList());
        QCOMPARE(f.messages.shown.size(), 0);
    }

    // A mixer that had no speaker volume at start-up stays off, whatever it reports later.
    void noSpeakerVolumeIgnoresTheMixersNews() {
        FormFixture f;
        f.mixer.hasSpeaker = false;
        f.form.Form_Load();
        f.messages.shown.clear();
        f.log.clear();

        f.mixer.setAvailable(false);
        f.mixer.setAvailable(true, 30000);
        f.mixer.changeLevelElsewhere(20000);
        // The queue drains in order: once a later queued call ran, the mixer's news were heard.
        bool drained = false;
        QMetaObject::invokeMethod(
            &f.mixer, [&drained] { drained = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(drained);
        QVERIFY(!f.isEnabled(Control::Slider1));
        QCOMPARE(f.form.slider().value(), 0);
        QCOMPARE(f.log.calls, QStringList());
    }

    void muteWithEmptyList() {
        FormFixture f;
        loadWithLevel(f, 30000);

        f.form.Command5_Click();

        QCOMPARE(f.log.calls,
                 QStringList{QStringLiteral("message(No files are currently loaded or playing.)")});
        QCOMPARE(f.messages.shown[0].style, MessageStyle{});
        QCOMPARE(f.caption(Control::Command5), QStringLiteral("&Mute"));
    }
};

QTEST_GUILESS_MAIN(TestVolume)
#include "test_volume.moc"
