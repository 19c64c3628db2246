// What the player writes to its output from one file to the next, byte for byte, against a
// null output whose clock the test moves: the gapless join through queueNext(), a change of
// format, and how a queued file is dropped again.
#include "audio_fixtures.h"
#include "clocked_player.h"
#include "reference_pcm.h"

#include <QDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kPastAnyFile = 5s; // of the output's clock: every fixture used here is shorter

// Bytes of a stream as a count of frames, for readable failures.
qint64 framesIn(std::size_t bytes, const ReferencePcm& pcm) {
    return qint64(bytes / pcm.frameBytes());
}

bool startsWith(const std::vector<std::byte>& bytes, const std::vector<std::byte>& prefix,
                std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + qsizetype(at));
}

} // namespace

class TestMpg123PlayerHandover : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
    }

    // The play list's way: the next file is queued when the running one is ending soon (or
    // right after it started), and started when the running one has been heard to its end.
    // The stream then holds both files exactly as each decodes alone, one straight after the
    // other, and plays all of it.
    void joinsFilesOfOneFormatWithoutAGap_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("queueAtStart");
        QTest::newRow("two halves of one tone, queued when ending soon") << "halves-1.mp3"
                                                                         << "halves-2.mp3" << false;
        QTest::newRow("two halves of one tone, queued at the start") << "halves-1.mp3"
                                                                     << "halves-2.mp3" << true;
        QTest::newRow("layer II halves") << "halves-1.mp2"
                                         << "halves-2.mp2" << false;
        QTest::newRow("CBR then VBR") << "cbr-440.mp3"
                                      << "vbr-660.mp3" << false;
        QTest::newRow("after a 200 kB tag") << "vbr-660.mp3"
                                            << "big-tag-770.mp3" << false;
    }
    void joinsFilesOfOneFormatWithoutAGap() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, queueAtStart);
        const ReferencePcm one = decodeReferencePcm(fixtures_.path(first));
        const ReferencePcm two = decodeReferencePcm(fixtures_.path(second));
        QVERIFY(!one.bytes.empty() && !two.bytes.empty());

        ClockedPlayer clocked;
        followWith(clocked, fixtures_.path(second), queueAtStart);
        clocked.start(fixtures_.path(first));
        if (queueAtStart)
            clocked.player.queueNext({fixtures_.path(second)});
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 2; }, kPastAnyFile));

        QCOMPARE(clocked.output->streams().size(), 1u);
        const auto stream = clocked.stream(0);
        QVERIFY(stream.flushes.empty());
        QCOMPARE(framesIn(stream.written.size(), one), one.frames() + two.frames());
        QVERIFY(stream.written == joined(one, two));
        QVERIFY(stream.heard == stream.written);
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended", "endingSoon", "ended"}));
    }

    // A queued file of another format is converted into the running stream where that loses
    // little, and follows without a gap. Otherwise the old format's audio is heard to its last
    // frame before the output opens anew, and the second file then plays whole in its own.
    void changesFormat_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("converted");
        QTest::newRow("to mono 22.05 kHz, queued: converted") << "cbr-440.mp3"
                                                              << "mono-22k-880.mp3" << true << true;
        QTest::newRow("to 48 kHz, queued: converted") << "vbr-660.mp3"
                                                      << "rate-48k-550.mp3" << true << true;
        QTest::newRow("to 48 kHz, not queued") << "vbr-660.mp3"
                                               << "rate-48k-550.mp3" << false << false;
        // A stream opened for a mono file is stereo at 44.1 kHz already.
        QTest::newRow("mono to stereo, queued: the same stream") << "mono-22k-880.mp3"
                                                                 << "cbr-440.mp3" << true << true;
        QTest::newRow("22.05 to 48 kHz, queued: converted") << "mono-22k-880.mp3"
                                                            << "rate-48k-550.mp3" << true << true;
    }
    void changesFormat() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, queued);
        QFETCH(bool, converted);
        const ReferencePcm one = decodeAsPlayed(fixtures_.path(first));
        const ReferencePcm two = decodeReferencePcm(fixtures_.path(second));
        QVERIFY(!one.bytes.empty() && !two.bytes.empty());

        ClockedPlayer clocked;
        if (queued)
            followWith(clocked, fixtures_.path(second), false);
        else
            startOnEnd(clocked, fixtures_.path(second));
        clocked.start(fixtures_.path(first));
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 2; }, kPastAnyFile));

        const auto streams = clocked.output->streams();
        QCOMPARE(streams.size(), converted ? 1u : 2u);
        QCOMPARE(streams[0].format.rate, one.rate);
        QCOMPARE(streams[0].format.channels, one.channels);
        QVERIFY(streams[0].heard == streams[0].written);
        QCOMPARE(streams[0].unplayedAtClose, 0u);
        if (converted) {
            // The second file's time, at the stream's rate, to within a decoder frame.
            const std::vector<std::byte>& bytes = streams[0].written;
            QVERIFY(std::equal(one.bytes.begin(), one.bytes.end(), bytes.begin()));
            const auto frames = qint64((bytes.size() - one.bytes.size()) / one.frameBytes());
            const qint64 due = qint64(two.bytes.size() / two.frameBytes()) * one.rate / two.rate;
            QVERIFY2(
                std::abs(frames - due) < 1152,
                qPrintable(QStringLiteral("%1 frames where %2 were due").arg(frames).arg(due)));
            QCOMPARE(clocked.events, QStringList({"endingSoon", "ended", "endingSoon", "ended"}));
            return;
        }
        QVERIFY(streams[0].written == one.bytes);
        QCOMPARE(streams[1].format.rate, two.rate);
        QCOMPARE(streams[1].format.channels, two.channels);
        QVERIFY(streams[1].written == two.bytes);
        QVERIFY(streams[1].heard == two.bytes);
    }

    // After the first file's end, the owner starts a file other than the one it queued: the
    // queued file's audio is flushed where it stands, and the other file follows.
    void startingAnotherPathCutsTheQueuedFile() {
        const ReferencePcm one = decodeReferencePcm(fixtures_.path("cbr-440.mp3"));
        const ReferencePcm queued = decodeReferencePcm(fixtures_.path("vbr-660.mp3"));
        const ReferencePcm other = decodeReferencePcm(fixtures_.path("big-tag-770.mp3"));

        ClockedPlayer clocked;
        queueOnEndingSoon(clocked, fixtures_.path("vbr-660.mp3"));
        startOnEnd(clocked, fixtures_.path("big-tag-770.mp3"));
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 2; }, kPastAnyFile));

        const auto stream = clocked.stream(0);
        QCOMPARE(stream.flushes.size(), 1u);
        const std::size_t cutAt = stream.flushes[0];
        // The queued file was written after the first, then cut off; the other file follows.
        QVERIFY(startsWith(stream.written, one.bytes));
        QVERIFY(cutAt > one.bytes.size());
        QVERIFY(startsWith(queued.bytes, std::vector<std::byte>(
                                             stream.written.begin() + qsizetype(one.bytes.size()),
                                             stream.written.begin() + qsizetype(cutAt))));
        QVERIFY(startsWith(stream.written, other.bytes, cutAt));
        QCOMPARE(stream.written.size(), cutAt + other.bytes.size());
        // Heard of the queued file: at most what one step of the clock played past the end.
        const std::size_t heardOfQueued =
            stream.heard.size() - one.bytes.size() - other.bytes.size();
        QVERIFY2(framesIn(heardOfQueued, one) <= one.rate / 100,
                 qPrintable(QString::number(framesIn(heardOfQueued, one))));
    }

    // Stopped while its end plays and the next file is already queued behind it: one end,
    // and nothing more of either file is heard or written.
    void stopAfterEndingSoonSilencesTheQueuedFile() {
        const ReferencePcm one = decodeReferencePcm(fixtures_.path("cbr-440.mp3"));
        ClockedPlayer clocked;
        queueOnEndingSoon(clocked, fixtures_.path("vbr-660.mp3"));
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(clocked.advanceUntil(
            [&] { return clocked.stream(0).written.size() > one.bytes.size(); }, kPastAnyFile));
        QCOMPARE(clocked.events, QStringList{"endingSoon"});

        clocked.player.stop();
        QVERIFY(clocked.settle());
        const auto stopped = clocked.stream(0);
        QCOMPARE(stopped.flushes, std::vector<std::size_t>{stopped.written.size()});
        QVERIFY(stopped.heard.size() < one.bytes.size());
        QVERIFY(clocked.output->isCorked());

        QVERIFY(clocked.advance(kPastAnyFile));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
        const auto later = clocked.stream(0);
        QCOMPARE(later.written.size(), stopped.written.size());
        QCOMPARE(later.heard.size(), stopped.heard.size());
    }

    // Nobody starts the queued file: it is held back, cut off a quarter second past the
    // first file's end at most, and nothing of it follows.
    void aQueuedFileNobodyStartsIsCutOff() {
        const ReferencePcm one = decodeReferencePcm(fixtures_.path("cbr-440.mp3"));
        const ReferencePcm queued = decodeReferencePcm(fixtures_.path("halves-2.mp3"));
        ClockedPlayer clocked;
        queueOnEndingSoon(clocked, fixtures_.path("halves-2.mp3"));
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.contains("ended"); }, kPastAnyFile));
        QVERIFY(clocked.advance(kPastAnyFile));

        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended"}));
        const auto stream = clocked.stream(0);
        QCOMPARE(stream.flushes.size(), 1u);
        QCOMPARE(stream.flushes[0], stream.written.size());
        QVERIFY(startsWith(stream.heard, one.bytes));
        const qint64 heardOfQueued = framesIn(stream.heard.size() - one.bytes.size(), one);
        QVERIFY2(heardOfQueued > 0 && heardOfQueued <= one.rate * 26 / 100,
                 qPrintable(QString::number(heardOfQueued)));
        QVERIFY(startsWith(
            queued.bytes, std::vector<std::byte>(stream.heard.begin() + qsizetype(one.bytes.size()),
                                                 stream.heard.end())));
        QVERIFY(clocked.output->isCorked());
    }

    // A queued file that cannot be opened is dropped quietly; its own start then fails the
    // usual way, at once.
    void aQueuedFileThatCannotBeOpenedFailsOnlyWhenStarted_data() {
        QTest::addColumn<QString>("queued");
        QTest::newRow("text") << "notes.txt";
        QTest::newRow("zero bytes") << "empty.mp3";
        QTest::newRow("missing") << "no-such-file.mp3";
    }
    void aQueuedFileThatCannotBeOpenedFailsOnlyWhenStarted() {
        QFETCH(QString, queued);
        const ReferencePcm one = decodeAsPlayed(fixtures_.path("mono-22k-880.mp3"));
        ClockedPlayer clocked;
        followWith(clocked, fixtures_.path(queued), true);
        clocked.start(fixtures_.path("mono-22k-880.mp3"));
        clocked.player.queueNext({fixtures_.path(queued)});
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 2; }, kPastAnyFile));
        QCOMPARE(clocked.events, QStringList({"endingSoon", "ended", "ended"}));
        QCOMPARE(clocked.output->streams().size(), 1u);
        QVERIFY(clocked.stream(0).written == one.bytes);
        QVERIFY(clocked.stream(0).heard == one.bytes);
    }

    // The play list offers every entry up to the next good file; the player queues the first
    // that opens. The entries before it, started in turn, fail at once and leave it playing,
    // so it follows in the same stream as if they were not there.
    void aQueuedFileFollowsPastEntriesThatCannotBeOpened_data() {
        QTest::addColumn<QStringList>("unplayable");
        QTest::addColumn<QString>("second");
        QTest::newRow("a missing file") << QStringList{"no-such-file.mp3"} << "vbr-660.mp3";
        QTest::newRow("a missing file, a folder and an empty file")
            << QStringList{"no-such-file.mp3", "a-folder.mp3", "empty.mp3"} << "layer2-990.mp2";
        QTest::newRow("a missing file before a file converted into the stream")
            << QStringList{"no-such-file.mp3"} << "mono-22k-880.mp3";
    }
    void aQueuedFileFollowsPastEntriesThatCannotBeOpened() {
        QFETCH(QStringList, unplayable);
        QFETCH(QString, second);
        const ReferencePcm one = decodeReferencePcm(fixtures_.path("cbr-440.mp3"));
        const ReferencePcm two = decodeReferencePcm(fixtures_.path(second));
        QVERIFY(!one.bytes.empty() && !two.bytes.empty());
        QDir().mkpath(fixtures_.path("a-folder.mp3"));
        QStringList files{fixtures_.path("cbr-440.mp3")};
        for (const QString& file : unplayable)
            files << fixtures_.path(file);
        files << fixtures_.path(second);

        ClockedPlayer clocked;
        playInOrder(clocked, files);
        std::size_t writtenAtFirstEnd = 0;
        QObject::connect(
            &clocked.player, &Player::threadEnded, &clocked.player,
            [&] { writtenAtFirstEnd = clocked.output->streams().back().written.size(); },
            Qt::SingleShotConnection);
        clocked.start(files.first());
        QVERIFY(clocked.advanceUntil([&] { return clocked.events.count("ended") == files.size(); },
                                     kPastAnyFile));

        QStringList events{"endingSoon", "ended"};
        for (qsizetype i = 0; i < unplayable.size(); ++i)
            events << "ended";
        events << "endingSoon"
               << "ended";
        QCOMPARE(clocked.events, events);
        QCOMPARE(clocked.output->streams().size(), 1u);
        const auto stream = clocked.stream(0);
        QVERIFY(stream.flushes.empty());
        QVERIFY(startsWith(stream.written, one.bytes));
        if (two.rate == one.rate && two.channels == one.channels)
            QVERIFY(stream.written == joined(one, two));
        else
            QVERIFY(stream.written.size() > one.bytes.size() + two.bytes.size());
        QVERIFY(stream.heard == stream.written);
        // The second file was written while the first still played, not started afresh after
        // the entries between them.
        QVERIFY2(writtenAtFirstEnd > one.bytes.size(),
                 qPrintable(QStringLiteral("%1 frames written when the first file ended")
                                .arg(framesIn(writtenAtFirstEnd, one))));
    }

    // A start of another file that opens still cuts the queued one off.
    void aStartOfAnotherFileCutsTheQueuedOneOff() {
        const ReferencePcm one = decodeReferencePcm(fixtures_.path("cbr-440.mp3"));
        const ReferencePcm other = decodeReferencePcm(fixtures_.path("layer2-990.mp2"));
        ClockedPlayer clocked;
        playInOrder(clocked,
                    {fixtures_.path("cbr-440.mp3"), fixtures_.path("no-such-file.mp3"),
                     fixtures_.path("layer2-990.mp2")},
                    QStringList{fixtures_.path("no-such-file.mp3"), fixtures_.path("vbr-660.mp3")});
        clocked.start(fixtures_.path("cbr-440.mp3"));
        QVERIFY(
            clocked.advanceUntil([&] { return clocked.events.count("ended") == 3; }, kPastAnyFile));

        const auto streams = clocked.output->streams();
        QCOMPARE(streams.size(), 1u);
        // Whatever of the queued file was written went with a flush, and the started file
        // follows whole.
        QCOMPARE(streams[0].flushes.size(), 1u);
        QVERIFY(startsWith(streams[0].heard, one.bytes));
        QVERIFY(startsWith(streams[0].heard, other.bytes,
                           streams[0].heard.size() - other.bytes.size()));
    }

private:
    // Starts each file when the one before has ended and, when one is ending soon, queues the
    // rest (or `queued`, when given) as the play list does.
    static void playInOrder(ClockedPlayer& clocked, const QStringList& files,
                            const std::optional<QStringList>& queued = std::nullopt) {
        auto next = std::make_shared<qsizetype>(1);
        QObject::connect(&clocked.player, &Player::endingSoon, &clocked.player,
                         [&clocked, files, queued, next] {
                             if (*next < files.size())
                                 clocked.player.queueNext(queued.value_or(files.mid(*next)));
                         });
        QObject::connect(&clocked.player, &Player::threadEnded, &clocked.player,
                         [&clocked, files, next] {
                             if (*next < files.size())
                                 clocked.start(files[(*next)++]);
                         });
    }

    // Queues `next` when the first file is ending soon (unless the test queues it itself) and
    // starts it when the first has ended, as the play list does.
    static void followWith(ClockedPlayer& clocked, const QString& next, bool queuedByTest) {
        if (!queuedByTest)
            queueOnEndingSoon(clocked, next);
        startOnEnd(clocked, next);
    }
    static void queueOnEndingSoon(ClockedPlayer& clocked, const QString& next) {
        QObject::connect(
            &clocked.player, &Player::endingSoon, &clocked.player,
            [&clocked, next] { clocked.player.queueNext({next}); }, Qt::SingleShotConnection);
    }
    static void startOnEnd(ClockedPlayer& clocked, const QString& next) {
        QObject::connect(
            &clocked.player, &Player::threadEnded, &clocked.player,
            [&clocked, next] { clocked.start(next); }, Qt::SingleShotConnection);
    }

    AudioFixtures fixtures_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerHandover)
#include "test_mpg123_player_handover.moc"
