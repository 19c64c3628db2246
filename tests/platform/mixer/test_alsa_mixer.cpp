/*
 * Tests the ALSA mixer's pure helpers against tables of rows, then the mixer itself against the
 * machine. chooseSpeakerElement picks one name from a list of elements. AlsaVolumeScale maps
 * between a raw range and levels that start at 0. scaledToLoudest sets the loudest channel to a
 * level and keeps the others' shares. The last test checks that opening agrees with what /proc
 * lists, and that a mixer that failed to open leaves a control untouched and refuses reads and
 * writes.
 */
#include "platform/mixer/alsa_mixer.h"
#include "platform/mixer/alsa_volume_scale.h"
#include "sound_cards.h"

#include <QTest>

using namespace sonavek;

// Lets QTest columns hold std::vector<quint32>.
Q_DECLARE_METATYPE(std::vector<quint32>)

class TestAlsaMixer : public QObject {
    Q_OBJECT

private slots:
    void choosesTheSpeakerElement_data() {
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<QString>("chosen"); // empty: none

        // The rows expect Master over Speaker over PCM, whatever their order in the list, and
        // names compared exactly.
        QTest::newRow("Master before the others")
            << QStringList{"PCM", "Speaker", "Master"} << "Master";
        QTest::newRow("Speaker when there is no Master")
            << QStringList{"PCM", "Speaker"} << "Speaker";
        QTest::newRow("PCM last") << QStringList{"Headphone", "PCM", "Mic"} << "PCM";
        // An empty name stands for a position without a volume.
        QTest::newRow("positions without a volume are skipped") << QStringList{"", "PCM"} << "PCM";
        QTest::newRow("names are exact") << QStringList{"master", "Master Mono"} << "";
        QTest::newRow("none of them") << QStringList{"Headphone", "Mic"} << "";
        QTest::newRow("no elements") << QStringList{} << "";
    }
    void choosesTheSpeakerElement() {
        QFETCH(QStringList, elements);
        QFETCH(QString, chosen);
        QCOMPARE(chooseSpeakerElement(elements).value_or(QString()), chosen);
    }

    void scaleStartsAtTheRangeBottom_data() {
        QTest::addColumn<long>("rawMinimum");
        QTest::addColumn<long>("rawMaximum");
        QTest::addColumn<quint32>("maximumLevel");

        QTest::newRow("from zero") << 0L << 31L << 31u;
        // The maximum level is the range's width: 255 minus 10 gives 245.
        QTest::newRow("from above zero") << 10L << 255L << 245u;
        QTest::newRow("from below zero") << -64L << 0L << 64u;
        QTest::newRow("a single value") << 5L << 5L << 0u;
        // A single value or an inverted range gives a scale with only level 0.
        QTest::newRow("upside down") << 10L << 3L << 0u;
        // A width of 2^41 is held at 2147483647.
        QTest::newRow("wider than the level scale") << -(1L << 40) << (1L << 40) << 2147483647u;
    }
    void scaleStartsAtTheRangeBottom() {
        QFETCH(long, rawMinimum);
        QFETCH(long, rawMaximum);
        QFETCH(quint32, maximumLevel);
        const AlsaVolumeScale scale(rawMinimum, rawMaximum);
        QCOMPARE(scale.maximumLevel(), maximumLevel);
        QCOMPARE(scale.toRaw(0), rawMinimum);
        QCOMPARE(scale.toLevel(rawMinimum), 0u);
    }

    void levelsMapToRawValues_data() {
        QTest::addColumn<long>("rawMinimum");
        QTest::addColumn<long>("rawMaximum");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<long>("raw");

        QTest::newRow("top") << 10L << 255L << 245u << 255L;
        // Raw is the bottom plus the level: 10 plus 100 gives 110, and -64 plus 14 gives -50.
        QTest::newRow("middle") << 10L << 255L << 100u << 110L;
        QTest::newRow("past the top stays at the top") << 10L << 255L << 246u << 255L;
        QTest::newRow("below zero") << -64L << 0L << 14u << -50L;
    }
    void levelsMapToRawValues() {
        QFETCH(long, rawMinimum);
        QFETCH(long, rawMaximum);
        QFETCH(quint32, level);
        QFETCH(long, raw);
        QCOMPARE(AlsaVolumeScale(rawMinimum, rawMaximum).toRaw(level), raw);
    }

    void rawValuesMapToLevels_data() {
        QTest::addColumn<long>("rawMinimum");
        QTest::addColumn<long>("rawMaximum");
        QTest::addColumn<long>("raw");
        QTest::addColumn<quint32>("level");

        QTest::newRow("top") << 10L << 255L << 255L << 245u;
        QTest::newRow("middle") << 10L << 255L << 110L << 100u;
        QTest::newRow("under the range reads as silent") << 10L << 255L << 0L << 0u;
        QTest::newRow("over the range reads as the top") << 10L << 255L << 300L << 245u;
        QTest::newRow("below zero") << -64L << 0L << -50L << 14u;
    }
    void rawValuesMapToLevels() {
        QFETCH(long, rawMinimum);
        QFETCH(long, rawMaximum);
        QFETCH(long, raw);
        QFETCH(quint32, level);
        QCOMPARE(AlsaVolumeScale(rawMinimum, rawMaximum).toLevel(raw), level);
    }

    // A write sets the loudest channel and keeps the others' share of it.
    void writesKeepTheBalance_data() {
        QTest::addColumn<std::vector<quint32>>("channels");
        QTest::addColumn<quint32>("level");
        QTest::addColumn<std::vector<quint32>>("written");

        using Levels = std::vector<quint32>;
        QTest::newRow("louder") << Levels{45, 30} << 90u << Levels{90, 60};
        // The loudest, 45, becomes 20, and the other becomes 30 × 20 / 45 = 13.33, cut to 13.
        QTest::newRow("softer, rounded down") << Levels{30, 45} << 20u << Levels{13, 20};
        QTest::newRow("equal stay equal") << Levels{7, 7} << 31u << Levels{31, 31};
        QTest::newRow("to silence") << Levels{45, 30} << 0u << Levels{0, 0};
        QTest::newRow("silence has no balance") << Levels{0, 0} << 20u << Levels{20, 20};
        // A silent channel has a share of 0, so it stays silent.
        QTest::newRow("one silent channel stays silent") << Levels{0, 10} << 20u << Levels{0, 20};
        QTest::newRow("mono") << Levels{5} << 9u << Levels{9};
        QTest::newRow("no channels") << Levels{} << 9u << Levels{};
        // 1073741823 × 2147483647 does not fit in 32 bits. The row expects the share kept exactly.
        QTest::newRow("large levels do not overflow")
            << Levels{2147483647u, 1073741823u} << 2147483647u << Levels{2147483647u, 1073741823u};
    }
    void writesKeepTheBalance() {
        QFETCH(std::vector<quint32>, channels);
        QFETCH(quint32, level);
        QFETCH(std::vector<quint32>, written);
        QCOMPARE(scaledToLoudest(channels, level), written);
    }

    // The card's own mixer can only be reached with a card; without one nothing may pretend.
    void opensOnlyWithASoundCard() {
        AlsaMixer mixer;
        const bool opened = mixer.open();
        // The mixer must agree with /proc/asound/cards, so the test holds both with and without a
        // card.
        QCOMPARE(opened, test::machineHasSoundCard());
        if (opened)
            return;
        MixerControl control{3, 99};
        QVERIFY(!mixer.findSpeakerVolume(control));
        // A failed find must leave both fields as they were.
        QCOMPARE(control.controlId, 3u);
        QCOMPARE(control.maximum, 99);
        QVERIFY(!mixer.readLevel(control));
        QVERIFY(!mixer.writeLevel(control, 1));
    }
};

QTEST_GUILESS_MAIN(TestAlsaMixer)
#include "test_alsa_mixer.moc"
