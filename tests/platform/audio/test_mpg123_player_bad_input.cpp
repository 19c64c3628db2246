// Awkward files in a play list, each between two good ones, through the real player into a null
// output whose clock the test moves: files of another rate or channel count, a format change
// inside a file, files deleted, cut short or made unreadable on the way, a huge file of zeros,
// lying headers, odd tags and odd paths. Nothing crashes or hangs, the good files play whole and
// in order, nothing written is dropped at a change of format, and no bad file costs more than a
// second of silence or much reading.
#include "audio_fixtures.h"
#include "bad_audio_files.h"
#include "clocked_player.h"
#include "reference_pcm.h"
#include "user_permissions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

// What of the bad file is to be heard.
enum class Heard {
    Whole, // all of it, as decoding it alone gives
    // all of it, converted to the rate and channels of the stream before (as long, to
    // within a decoder frame)
    Converted,
    Start,   // a beginning of that (it was cut short)
    Nothing, // not a sample
};

// What happens to the bad file on the way.
enum class Act {
    None,
    DeleteWhilePlaying,
    CutShortWhilePlaying,
    UnreadableBeforeItsTurn,
};

constexpr auto kPastTheList = 15s;             // of the output's clock: longer than any list here
constexpr auto kWhilePlaying = 1s;             // into the bad file, when it is deleted or cut short
constexpr auto kSilencePerBadFile = 1s;        // at most
constexpr qint64 kReadLimit = 8 * 1024 * 1024; // bytes, for the whole list: far below the big files

// Bytes read by this process so far (every thread, the player's included).
qint64 bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

std::vector<std::byte> concatenated(const std::vector<ReferencePcm>& stretches) {
    std::vector<std::byte> bytes;
    for (const ReferencePcm& stretch : stretches)
        bytes.insert(bytes.end(), stretch.bytes.begin(), stretch.bytes.end());
    return bytes;
}

bool startsWith(const std::vector<std::byte>& bytes, const std::vector<std::byte>& prefix,
                std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + qsizetype(at));
}

QString formatText(int rate, int channels) {
    return QStringLiteral("%1 Hz x%2").arg(rate).arg(channels);
}

// The formats of stretches in order, a format that goes on counted once.
QStringList formatsOf(const std::vector<ReferencePcm>& stretches) {
    QStringList formats;
    for (const ReferencePcm& stretch : stretches) {
        const QString format = formatText(stretch.rate, stretch.channels);
        if (!stretch.bytes.empty() && (formats.isEmpty() || formats.last() != format))
            formats << format;
    }
    return formats;
}

} // namespace

Q_DECLARE_METATYPE(Heard)
Q_DECLARE_METATYPE(Act)

class TestMpg123PlayerBadInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
        QVERIFY(scratch_.isValid());
    }

    void goodFilesPlayAroundABadOne_data() {
        QTest::addColumn<QString>("before"); // a fixture: 44.1 kHz stereo unless said otherwise
        QTest::addColumn<QString>("bad");
        QTest::addColumn<Act>("act");
        QTest::addColumn<Heard>("heard");
        // The bad file and its neighbours share one format: one stream, not a frame of silence.
        QTest::addColumn<bool>("gapless");
        const auto row = [](const char* name, const QString& bad, Act act, Heard heard,
                            bool gapless, const QString& before = QStringLiteral("cbr-440.mp3")) {
            QTest::newRow(name) << before << bad << act << heard << gapless;
        };
        const auto vbrWithXing = [this](const char* name, std::optional<quint32> frames,
                                        std::optional<quint32> bytes) {
            return made(QString::fromLatin1(name), [&](const QString& path) {
                return bad_audio::withLyingXing(fixtures_.path("vbr-660.mp3"), path, frames, bytes);
            });
        };

        row("44.1 kHz stereo, as its neighbours", fixtures_.path("layer2-990.mp2"), Act::None,
            Heard::Whole, true);
        row("22.05 kHz mono", fixtures_.path("mono-22k-880.mp3"), Act::None, Heard::Converted,
            true);
        row("48 kHz", fixtures_.path("rate-48k-550.mp3"), Act::None, Heard::Converted, true);
        // Its first 10 ms join the stream of the file before.
        row("44.1 kHz stereo turning 22.05 kHz mono in the file",
            fixtures_.path("format-change-1000.mp3"), Act::None, Heard::Whole, false);
        // Its first 10 ms open a stream of their own, too short to start it by themselves.
        row("44.1 kHz stereo turning 22.05 kHz mono in the file, after a mono file",
            fixtures_.path("format-change-1000.mp3"), Act::None, Heard::Whole, false,
            QStringLiteral("mono-22k-880.mp3"));
        row("deleted while it plays", copyOf("steady-600.mp3", "deleted.mp3"),
            Act::DeleteWhilePlaying, Heard::Whole, true);
        row("cut short while it plays", copyOf("steady-600.mp3", "cut.mp3"),
            Act::CutShortWhilePlaying, Heard::Start, true);
        row("unreadable before its turn", copyOf("cbr-440.mp3", "unreadable.mp3"),
            Act::UnreadableBeforeItsTurn, Heard::Nothing, true);
        row("2 GB of zeros",
            made("zeros.mp3",
                 [](const QString& path) {
                     return bad_audio::sparseZeros(path, 2LL * 1024 * 1024 * 1024);
                 }),
            Act::None, Heard::Nothing, true);
        row("Xing header: far too few frames", vbrWithXing("xing-few.mp3", 3, std::nullopt),
            Act::None, Heard::Whole, true);
        row("Xing header: far too many frames and bytes",
            vbrWithXing("xing-many.mp3", 100000, 0x7fffffff), Act::None, Heard::Whole, true);
        row("Xing header: no frames, no bytes", vbrWithXing("xing-none.mp3", 0, 0), Act::None,
            Heard::Whole, true);
        row("only an ID3v1 tag", fixtures_.path("id3v1-only-1210.mp3"), Act::None, Heard::Whole,
            true);
        row("100 MB tag at the end",
            made("tail-tag.mp3",
                 [this](const QString& path) {
                     return bad_audio::withTagAtEnd(fixtures_.path("big-tag-770.mp3"), path,
                                                    100'000'000);
                 }),
            Act::None, Heard::Whole, true);
        row("spaces in the path", copyOf("cbr-440.mp3", "  a song  with spaces .mp3"), Act::None,
            Heard::Whole, true);
        row("non-ASCII path", copyOf("cbr-440.mp3", QStringLiteral("Grüße – 東京の歌 ♫ ñ.mp3")),
            Act::None, Heard::Whole, true);
        row("a path of 4000 bytes",
            copyTo("cbr-440.mp3", bad_audio::longPath(scratch_.filePath("deep"), 4000,
                                                      QStringLiteral("é long way down.mp3"))),
            Act::None, Heard::Whole, true);
    }
    void goodFilesPlayAroundABadOne() {
        QFETCH(QString, before);
        QFETCH(QString, bad);
        QFETCH(Act, act);
        QFETCH(Heard, heard);
        QFETCH(bool, gapless);
        QVERIFY2(!bad.isEmpty(), "the bad file could not be made");
        const QString after = fixtures_.path("vbr-660.mp3");
        const ReferencePcm first = decodeAsPlayed(fixtures_.path(before));
        const ReferencePcm last = decodeReferencePcm(after);
        const std::vector<ReferencePcm> middle =
            heard == Heard::Nothing ? std::vector<ReferencePcm>{} : decodeReferenceStretches(bad);
        QVERIFY(heard == Heard::Nothing || !middle.empty());

        // Threads the player starts inherit this: the file's permissions bind its reader too.
        UserPermissions asAUser;
        ClockedPlayer clocked;
        const QStringList files{fixtures_.path(before), bad, after};
        playInOrder(clocked, files);
        const qint64 readBefore = bytesRead();
        clocked.start(files.first());

        if (act == Act::UnreadableBeforeItsTurn) {
            QVERIFY(QFile::setPermissions(bad, QFileDevice::Permissions()));
            QFile probe(bad);
            if (!asAUser.ok() || probe.open(QIODevice::ReadOnly))
                QSKIP("This user reads files whatever their permissions say.");
        }
        if (act == Act::DeleteWhilePlaying || act == Act::CutShortWhilePlaying) {
            QVERIFY(clocked.advanceUntil([&] { return clocked.events.count("ended") == 1; },
                                         kPastTheList));
            QVERIFY(clocked.advance(kWhilePlaying));
            QCOMPARE(clocked.events.count("ended"), 1);
            if (act == Act::DeleteWhilePlaying)
                QVERIFY(QFile::remove(bad));
            else
                QVERIFY(QFile::resize(bad, QFileInfo(bad).size() / 4));
        }
        QVERIFY2(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 3; }, kPastTheList),
            qPrintable(clocked.events.join(QLatin1Char(' '))));
        const qint64 read = bytesRead() - readBefore;
        QVERIFY(!clocked.events.contains("unavailable"));

        // Nothing written was dropped: every stream was heard to its last frame.
        const auto streams = clocked.output->streams();
        std::vector<std::byte> heardBytes;
        std::vector<ReferencePcm> heardStretches;
        std::chrono::microseconds heardTime{0};
        for (const auto& stream : streams) {
            QVERIFY(stream.flushes.empty());
            QVERIFY2(stream.heard == stream.written,
                     qPrintable(QStringLiteral("%1 of the %2 bytes written to the %3 stream heard")
                                    .arg(stream.heard.size())
                                    .arg(stream.written.size())
                                    .arg(formatText(stream.format.rate, stream.format.channels))));
            heardBytes.insert(heardBytes.end(), stream.heard.begin(), stream.heard.end());
            heardStretches.push_back({stream.format.rate, stream.format.channels, stream.heard});
            heardTime += timeBefore(qint64(stream.heard.size() / stream.format.frameBytes()),
                                    stream.format.rate);
        }

        // The good files whole and in order, and between them what was to be heard of the bad.
        std::vector<ReferencePcm> expectedStretches{first};
        expectedStretches.insert(expectedStretches.end(), middle.begin(), middle.end());
        expectedStretches.push_back(last);
        QVERIFY(startsWith(heardBytes, first.bytes));
        QVERIFY(heardBytes.size() >= first.bytes.size() + last.bytes.size());
        QVERIFY(startsWith(heardBytes, last.bytes, heardBytes.size() - last.bytes.size()));
        const std::vector<std::byte> ofTheBad(heardBytes.begin() + qsizetype(first.bytes.size()),
                                              heardBytes.end() - qsizetype(last.bytes.size()));
        const std::vector<std::byte> wholeBad = concatenated(middle);
        switch (heard) {
        case Heard::Whole:
            QCOMPARE(ofTheBad.size(), wholeBad.size());
            QVERIFY(ofTheBad == wholeBad);
            QCOMPARE(formatsOf(heardStretches), formatsOf(expectedStretches));
            break;
        case Heard::Converted: {
            QCOMPARE(middle.size(), 1u);
            const auto frames = qint64(ofTheBad.size() / first.frameBytes());
            const qint64 due = middle[0].frames() * first.rate / middle[0].rate;
            QVERIFY2(
                std::abs(frames - due) < 1152,
                qPrintable(QStringLiteral("%1 frames where %2 were due").arg(frames).arg(due)));
            break;
        }
        case Heard::Start:
            QVERIFY(!ofTheBad.empty());
            QVERIFY2(ofTheBad.size() < wholeBad.size(), "cut short, yet heard whole");
            QVERIFY(startsWith(wholeBad, ofTheBad));
            break;
        case Heard::Nothing:
            QCOMPARE(ofTheBad.size(), 0u);
            break;
        }
        if (gapless)
            QCOMPARE(streams.size(), 1u);

        // The clock ran from the first file's start to the last one's end; what of it was not
        // heard was silence. A step of the clock may overshoot the end.
        const auto silence = clocked.output->elapsed() - heardTime;
        const QString silenceText =
            QStringLiteral("%1 ms of silence").arg(double(silence.count()) / 1000, 0, 'f', 1);
        QVERIFY2(silence < (gapless ? std::chrono::microseconds(ClockedPlayer::kStep)
                                    : std::chrono::microseconds(kSilencePerBadFile)),
                 qPrintable(silenceText));
        qInfo().noquote() << silenceText << QStringLiteral("and %1 kB read").arg(read / 1024);
        // However large the bad file, the player reads little of what it cannot play.
        QVERIFY2(read >= 0 && read < kReadLimit,
                 qPrintable(QStringLiteral("read %1 bytes").arg(read)));
    }

private:
    // Each file queued when the one before is ending soon and started when it has ended, as the
    // play list does.
    static void playInOrder(ClockedPlayer& clocked, const QStringList& files) {
        auto next = std::make_shared<int>(1);
        QObject::connect(&clocked.player, &Player::endingSoon, &clocked.player,
                         [&clocked, files, next] {
                             if (*next < files.size())
                                 clocked.player.queueNext(files.mid(*next));
                         });
        QObject::connect(&clocked.player, &Player::threadEnded, &clocked.player,
                         [&clocked, files, next] {
                             if (*next < files.size())
                                 clocked.start(files[(*next)++]);
                         });
    }

    // A fresh copy of a fixture in the scratch folder (each row changes its own).
    QString copyOf(const QString& fixture, const QString& name) {
        return copyTo(fixture, scratch_.filePath(name));
    }
    QString copyTo(const QString& fixture, const QString& path) {
        if (path.isEmpty())
            return {};
        QFile::remove(path);
        return QFile::copy(fixtures_.path(fixture), path) ? path : QString();
    }
    template <typename Make> QString made(const QString& name, Make make) {
        const QString path = scratch_.filePath(name);
        QFile::remove(path);
        return make(path) ? path : QString();
    }

    AudioFixtures fixtures_;
    QTemporaryDir scratch_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerBadInput)
#include "test_mpg123_player_bad_input.moc"
