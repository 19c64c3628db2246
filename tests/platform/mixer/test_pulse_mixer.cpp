#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/pulse_mixer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace sonavek;

Q_DECLARE_METATYPE(QList<quint32>)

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

// How long the server may take to report something on a heavily loaded machine.
constexpr int patience = 30000;

// Runs the test desktop's sound-server script ("stop", "start").
bool soundServer(const QString& command) {
    return QProcess::execute(qEnvironmentVariable("SONAVEK_SOURCE_DIR") +
                                 QStringLiteral("/scripts/test-sound-server.sh"),
                             {command}) == 0;
}

bool setSpeakersVolume(const QStringList& channelVolumes) {
    return pactl(QStringList{"set-sink-volume", "speakers"} + channelVolumes).has_value();
}

// Each channel's raw volume, from "Volume: front-left: 30000 /  46% / -20.53 dB,   front-right:
// ...".
QList<quint32> channelVolumes(const QString& sink) {
    static const QRegularExpression channel(QStringLiteral("[\\w-]+:\\s+(\\d+) /"));
    QList<quint32> volumes;
    for (const auto& m : channel.globalMatch(pactl({"get-sink-volume", sink}).value_or(QString())))
        volumes << m.captured(1).toUInt();
    return volumes;
}

QList<quint32> speakersChannelVolumes() {
    return channelVolumes(QStringLiteral("speakers"));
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
        // PipeWire applies a change a moment after acknowledging it.
        for (quint32 level : {30000u, 12345u}) {
            QVERIFY(setSpeakersVolume({QString::number(level)}));
            QTRY_COMPARE_WITH_TIMEOUT(mixer.readLevel(control), std::optional(level), patience);
        }
    }

    // The loudest channel takes the level; the others keep their share of it.
    void writesKeepTheBalance_data() {
        QTest::addColumn<QStringList>("setBeforehand");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<QList<quint32>>("expected");

        QTest::newRow("silent") << QStringList{"10000", "50000"} << 0u << QList<quint32>{0, 0};
        // 10000 x 32768 / 50000 = 6553.6, rounded down.
        QTest::newRow("middle") << QStringList{"10000", "50000"} << 32768u
                                << QList<quint32>{6553, 32768};
        QTest::newRow("full") << QStringList{"10000", "50000"} << 65536u
                              << QList<quint32>{13107, 65536};
        QTest::newRow("past full is not amplified")
            << QStringList{"10000", "50000"} << 70000u << QList<quint32>{13107, 65536};
        QTest::newRow("equal channels stay equal")
            << QStringList{"30000"} << 20000u << QList<quint32>{20000, 20000};
        QTest::newRow("from silence, equal")
            << QStringList{"0"} << 20000u << QList<quint32>{20000, 20000};
        QTest::newRow("down from amplified")
            << QStringList{"98304", "49152"} << 32768u << QList<quint32>{32768, 16384};
    }
    void writesKeepTheBalance() {
        QFETCH(QStringList, setBeforehand);
        QFETCH(quint32, level);
        QFETCH(QList<quint32>, expected);
        QVERIFY(setSpeakersVolume(setBeforehand));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));

        QVERIFY(mixer.writeLevel(control, level));

        QCOMPARE(speakersChannelVolumes(), expected);
        QCOMPARE(mixer.readLevel(control),
                 std::optional<quint32>(*std::max_element(expected.begin(), expected.end())));
    }

    // Silence has no balance of its own: the one from before it comes back.
    void balanceSurvivesSilence() {
        QVERIFY(setSpeakersVolume({"45000", "30000"}));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));

        QVERIFY(mixer.writeLevel(control, 0));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{0, 0}));
        QVERIFY(mixer.writeLevel(control, 45000));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{45000, 30000}));
    }

    // Keys held on the slider write many levels in a row, faster than the server reports
    // them: none of those reports is taken for a change made elsewhere, so nothing is
    // reported and the balance is not worn down by the rounding of the small levels.
    void aBurstOfWritesIsNeitherReportedNorWearsTheBalance() {
        QVERIFY(setSpeakersVolume({"45000", "30000"}));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        QSignalSpy changes(&mixer, &Mixer::levelChanged);

        for (quint32 percent = 0; percent <= 50; percent += 5)
            QVERIFY(mixer.writeLevel(control, fullVolume * percent / 100));
        // Silence set elsewhere is reported and keeps the balance; the server reports in
        // order, so every report of the writes above came before it.
        QVERIFY(setSpeakersVolume({"0"}));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), patience);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 0u);
        QVERIFY(changes.isEmpty());

        QVERIFY(mixer.writeLevel(control, fullVolume / 2));
        // 32768 x 30000 / 45000 = 21845.33.
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{32768, 21845}));
    }

    // Changes made elsewhere are reported; the mixer's own writes are not.
    void reportsChangesMadeElsewhereOnly() {
        QVERIFY(setSpeakersVolume({"30000"}));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        QSignalSpy changes(&mixer, &Mixer::levelChanged);

        QVERIFY(setSpeakersVolume({"12345"}));
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, patience);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 12345u);

        // The server reports its events in order: were the write reported, it would come
        // before the change made after it.
        QVERIFY(mixer.writeLevel(control, 20000));
        QVERIFY(setSpeakersVolume({"40000", "15000"}));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), patience);
        QCOMPARE(changes.takeFirst().at(0).toUInt(), 40000u);
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{40000, 15000}));
    }

    // The mixer acts on whichever sink is the default, and reports the level of a new one.
    void followsTheDefaultSink() {
        QVERIFY(setSpeakersVolume({"30000"}));
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        QSignalSpy changes(&mixer, &Mixer::levelChanged);

        const std::optional<QString> module =
            pactl({"load-module", "module-null-sink", "sink_name=headphones"});
        QVERIFY(module);
        const auto unload = qScopeGuard([&] {
            pactl({"set-default-sink", "speakers"});
            pactl({"unload-module", module->trimmed()});
        });
        QVERIFY(pactl({"set-sink-volume", "headphones", "20000"}));
        QVERIFY(pactl({"set-default-sink", "headphones"}));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty() && changes.last().at(0).toUInt() == 20000u,
                                 patience);
        QCOMPARE(mixer.readLevel(control), std::optional<quint32>(20000));

        QVERIFY(mixer.writeLevel(control, 0));
        QCOMPARE(channelVolumes("headphones"), (QList<quint32>{0, 0}));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{30000, 30000}));

        changes.clear();
        QVERIFY(pactl({"set-default-sink", "speakers"}));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty() && changes.last().at(0).toUInt() == 30000u,
                                 patience);
        QVERIFY(mixer.writeLevel(control, 10000));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{10000, 10000}));
        QCOMPARE(channelVolumes("headphones"), (QList<quint32>{0, 0}));
    }

    // While the server is away nothing can be read or written; it is reported gone, and back
    // once a server runs again.
    void comesBackWithTheServer() {
        PulseMixer mixer;
        QVERIFY(mixer.open());
        MixerControl control;
        QVERIFY(mixer.findSpeakerVolume(control));
        QSignalSpy availability(&mixer, &Mixer::availableChanged);

        QVERIFY(soundServer("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(availability.size(), 1, patience);
        QCOMPARE(availability.takeFirst().at(0).toBool(), false);
        QVERIFY(!mixer.readLevel(control));
        QVERIFY(!mixer.writeLevel(control, 1000));

        QVERIFY(soundServer("start"));
        QTRY_COMPARE_WITH_TIMEOUT(availability.size(), 1, patience);
        QCOMPARE(availability.takeFirst().at(0).toBool(), true);
        // PipeWire, restarted, may tell a connection made while it started that it has no
        // default sink even once it has one; the mixer connects again and learns it.
        QTRY_COMPARE_WITH_TIMEOUT(mixer.readLevel(control), std::optional<quint32>(fullVolume),
                                  patience);
        QSignalSpy changes(&mixer, &Mixer::levelChanged);
        QVERIFY(mixer.writeLevel(control, 30000));
        QCOMPARE(speakersChannelVolumes(), (QList<quint32>{30000, 30000}));
        QVERIFY(setSpeakersVolume({"12345"}));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty() && changes.last().at(0).toUInt() == 12345u,
                                 patience);
        QCOMPARE(availability.size(), 0);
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
