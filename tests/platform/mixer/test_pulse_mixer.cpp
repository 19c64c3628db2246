#include "platform/mixer/pulse_mixer.h"
#include "platform/mixer/system_mixer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace sonavek;

namespace {

constexpr qint32 fullVolume = 65536;

// Runs pactl against the test desktop's server; its output, or nothing when it failed.
std::optional<QString> pactl(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool setSpeakersVolume(const QStringList& channelVolumes) {
    return pactl(QStringList{"set-sink-volume", "speakers"} + channelVolumes).has_value();
}

// Each channel's raw volume, from "Volume: front-left: 30000 /  46% / -20.53 dB,   front-right:
// ...".
QList<quint32> speakersChannelVolumes() {
    static const QRegularExpression channel(QStringLiteral("[\\w-]+:\\s+(\\d+) /"));
    QList<quint32> volumes;
    for (const auto& m :
         channel.globalMatch(pactl({"get-sink-volume", "speakers"}).value_or(QString())))
        volumes << m.captured(1).toUInt();
    return volumes;
}

// The index the server gives the sink "speakers", from "0\tspeakers\tmodule-null-sink.c\t...".
std::optional<quint32> speakersIndex() {
    for (const QString& line : pactl({"list", "short", "sinks"}).value_or(QString()).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 1 && fields[1] == QLatin1String("speakers"))
            return fields[0].toUInt();
    }
    return std::nullopt;
}

} // namespace

// Against the test desktop's sound server, whose default sink is the null sink "speakers".
class TestPulseMixer : public QObject {
    Q_OBJECT

private slots:
    void findsTheDefaultSink() {
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        const std::optional<quint32> speakers = speakersIndex();
        QVERIFY(speakers);
        QCOMPARE(control.controlId, *speakers);
        QCOMPARE(control.maximum, fullVolume);
    }

    void readsTheSinkVolume_data() {
        QTest::addColumn<QStringList>("setBeforehand");
        QTest::addColumn<quint32>("level");

        QTest::newRow("part way") << QStringList{"30000"} << 30000u;
        QTest::newRow("silent") << QStringList{"0"} << 0u;
        QTest::newRow("uneven channels give the louder") << QStringList{"20000", "40000"} << 40000u;
        QTest::newRow("amplified stops at full volume") << QStringList{"98304"} << 65536u;
    }
    void readsTheSinkVolume() {
        QFETCH(QStringList, setBeforehand);
        QFETCH(quint32, level);
        QVERIFY(setSpeakersVolume(setBeforehand));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        const std::optional<quint32> read = mixer.readLevel(control);
        QVERIFY(read);
        QCOMPARE(*read, level);
    }

    // Another program (or the desktop's own volume keys) may move the volume at any time.
    void readsChangesMadeElsewhere() {
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        for (quint32 level : {30000u, 12345u}) {
            QVERIFY(setSpeakersVolume({QString::number(level)}));
            const std::optional<quint32> read = mixer.readLevel(control);
            QVERIFY(read);
            QCOMPARE(*read, level);
        }
    }

    void writesEveryChannel_data() {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<quint32>("expected");

        QTest::newRow("silent") << 0u << 0u;
        QTest::newRow("middle") << 32768u << 32768u;
        QTest::newRow("full") << 65536u << 65536u;
        QTest::newRow("past full is not amplified") << 70000u << 65536u;
    }
    void writesEveryChannel() {
        QFETCH(quint32, level);
        QFETCH(quint32, expected);
        QVERIFY(setSpeakersVolume({"10000", "50000"}));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));

        QVERIFY(mixer.writeLevel(control, level));

        const QList<quint32> channels = speakersChannelVolumes();
        QVERIFY(!channels.isEmpty());
        for (quint32 channel : channels)
            QCOMPARE(channel, expected);
        const std::optional<quint32> read = mixer.readLevel(control);
        QVERIFY(read);
        QCOMPARE(*read, expected);
    }

    void refusesASinkThatIsGone() {
        PulseMixer mixer;
        QVERIFY(mixer.open());
        const MixerControl gone{4000000, fullVolume};
        QVERIFY(!mixer.readLevel(gone));
        QVERIFY(!mixer.writeLevel(gone, 1000));
    }

    void systemMixerUsesTheSoundServer() {
        QVERIFY(setSpeakersVolume({"30000"}));
        const std::unique_ptr<Mixer> mixer = createSystemMixer();
        QVERIFY(mixer->open());
        MixerControl control;
        QVERIFY(mixer->findSpeakerVolume(control));
        QCOMPARE(control.maximum, fullVolume);
        const std::optional<quint32> read = mixer->readLevel(control);
        QVERIFY(read);
        QCOMPARE(*read, 30000u);
        QVERIFY(mixer->writeLevel(control, 20000));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{20000, 20000}));
    }
};

QTEST_GUILESS_MAIN(TestPulseMixer)
#include "test_pulse_mixer.moc"
