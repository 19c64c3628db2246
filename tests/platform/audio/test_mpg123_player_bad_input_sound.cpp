// A play list of good files with awkward ones among them, as the test desktop's null sink
// plays it: each good file's tone for its whole length and in order, whatever its rate and
// channels, and no bad file costing more than a second of silence.
#include "audio_fixtures.h"
#include "bad_audio_files.h"
#include "player_session.h"
#include "user_permissions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr double kLengthTolerance = 0.045; // seconds: a 20 ms analysis window at each end
constexpr double kSilencePerBadFile = 1.0; // seconds, at most
// Between two tones that join without a gap the analysis may lose one of its 20 ms windows,
// and the recorder's times are good to one of its 10 ms fragments.
constexpr double kGaplessSlack = 0.030;

struct Expected {
    double frequency;
    double seconds;
    bool gapless = false; // follows the tone before in the same stream, without a gap
};

} // namespace

class TestMpg123PlayerBadInputSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
        QVERIFY(scratch_.isValid());
    }

    void goodFilesPlayWholeAndInOrder() {
        const QString zeros = scratch_.filePath("zeros.mp3");
        QVERIFY(bad_audio::sparseZeros(zeros, 2LL * 1024 * 1024 * 1024));
        const QString unreadable = scratch_.filePath("unreadable.mp3");
        QVERIFY(QFile::copy(fixtures_.path("cbr-440.mp3"), unreadable));
        const QString tailTag = scratch_.filePath("tail-tag-770.mp3");
        QVERIFY(bad_audio::withTagAtEnd(fixtures_.path("big-tag-770.mp3"), tailTag, 100'000'000));
        const QString lyingXing = scratch_.filePath("lying-xing-660.mp3");
        QVERIFY(bad_audio::withLyingXing(fixtures_.path("vbr-660.mp3"), lyingXing, 3, 0x7fffffff));
        const QString oddPath = bad_audio::longPath(scratch_.filePath(QStringLiteral("ü ber")),
                                                    4000, QStringLiteral("Grüße – 東京の歌 ♫.mp3"));
        QVERIFY(!oddPath.isEmpty());
        QVERIFY(QFile::copy(fixtures_.path("cbr-440.mp3"), oddPath));

        const QStringList files{
            fixtures_.path("cbr-440.mp3"),            // 44.1 kHz stereo
            zeros,                                    // nothing to play
            fixtures_.path("mono-22k-880.mp3"),       // 22.05 kHz mono
            unreadable,                               // nothing to play
            fixtures_.path("rate-48k-550.mp3"),       // 48 kHz stereo
            tailTag,                                  // 44.1 kHz stereo from here on
            lyingXing,                                // gapless after the one before
            fixtures_.path("format-change-1000.mp3"), // 10 ms of 700 Hz, then 22.05 kHz mono
            fixtures_.path("id3v1-only-1210.mp3"),    // 44.1 kHz stereo
            oddPath,                                  // spaces, non-ASCII, 4000 bytes
        };
        const QList<Expected> expected{{440, 1.0},  {880, 0.6},       {550, 0.7},
                                       {770, 0.5},  {660, 0.8, true}, {1000, 0.5},
                                       {1210, 0.5}, {440, 1.0, true}};

        // Threads the player starts inherit this: the file's permissions bind its reader too.
        UserPermissions asAUser;
        PlayerSession session;
        QString error;
        QVERIFY2(session.startRecording(&error), qPrintable(error));
        // Readable when the list was made, no longer by its turn.
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
        QFile probe(unreadable);
        if (!asAUser.ok() || probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads files whatever their permissions say.");

        QVERIFY(session.playInOrder(files));
        QCOMPARE(session.ended.count(), files.size());

        const Recording recording = session.recording();
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        const QString heard = describeTones(runs, recording);
        qInfo().noquote() << "Heard:" << heard;
        QVERIFY2(runs.size() == std::size_t(expected.size()), qPrintable(heard));
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY2(sameFrequency(runs[i].frequency, expected[i].frequency), qPrintable(heard));
            QVERIFY2(std::abs(recording.seconds(runs[i].frames()) - expected[i].seconds) <
                         kLengthTolerance,
                     qPrintable(heard));
            if (i > 0) {
                const double gap = recording.seconds(runs[i].begin - runs[i - 1].end);
                QVERIFY2(gap < (expected[i].gapless ? kGaplessSlack : kSilencePerBadFile),
                         qPrintable(heard));
            }
        }
    }

private:
    AudioFixtures fixtures_;
    QTemporaryDir scratch_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerBadInputSound)
#include "test_mpg123_player_bad_input_sound.moc"
