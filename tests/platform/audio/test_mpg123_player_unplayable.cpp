// A file that cannot be played ends its playback at once, through the event loop, and the
// next file plays as usual.
#include "audio_fixtures.h"
#include "player_session.h"
#include "user_permissions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

using namespace sonavek;
using namespace sonavek::test;

class TestMpg123PlayerUnplayable : public QObject {
    Q_OBJECT

private slots:
    // The fixtures are made once for all rows; the scratch folder must exist because unplayable()
    // creates the folder, the FIFO and the unreadable copy inside it.
    void initTestCase() {
        QString error;
        QVERIFY2(fixtures_.make(&error), qPrintable(error));
        QVERIFY(scratch_.isValid());
    }

    // Each row names one kind of path that unplayable() turns into a file the player cannot play.
    void endsAtOnceAndTheNextFilePlays_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a FIFO (opening must not wait for a writer)") << "fifo";
        QTest::newRow("zero bytes") << "empty";
        QTest::newRow("text, not MPEG audio") << "text";
        QTest::newRow("unreadable") << "unreadable";
    }
    void endsAtOnceAndTheNextFilePlays() {
        QFETCH(QString, kind);
        const QString path = unplayable(kind);
        // Threads the player starts inherit this: the file's permissions bind its reader too.
        UserPermissions asAUser;
        // An unreadable copy that still opens here means permissions are not enforced for this
        // user, so that row is skipped rather than passing for the wrong reason.
        QFile probe(path);
        if (kind == QLatin1String("unreadable") &&
            (!asAUser.ok() || probe.open(QIODevice::ReadOnly)))
            QSKIP("This user reads files whatever their permissions say.");

        PlayerSession session;
        QString error;
        QVERIFY2(session.startRecording(&error), qPrintable(error));
        session.player.load(path);
        session.player.start();
        // The end must come later, from the event loop, and never during start() itself.
        QCOMPARE(session.ended.count(), 0); // not from inside the call
        QTRY_COMPARE_WITH_TIMEOUT(session.ended.count(), 1, EndPatience);

        QVERIFY(session.playInOrder({fixtures_.path("cbr-440.mp3")}));
        // Exactly two ends: one for the unplayable file and one for the played file, with no stray
        // repeat.
        QCOMPARE(session.ended.count(), 2);
        const Recording recording = session.recording();
        // One tone run near 440 Hz lasting about 1 s (within 45 ms) means nothing was heard from
        // the unplayable file and the next file played whole.
        const std::vector<ToneRun> runs = toneRuns(recording.samples, recording.rate);
        QCOMPARE(runs.size(), 1u);
        QVERIFY(std::abs(runs[0].frequency - 440) < 5);
        QVERIFY(std::abs(recording.seconds(runs[0].frames()) - 1.0) < 0.045);
    }

private:
    QString unplayable(const QString& kind) {
        // Every kind is named "<kind>.mp3" in the scratch folder, except empty and text, which
        // return existing fixtures instead.
        const QString path = scratch_.filePath(kind + QStringLiteral(".mp3"));
        if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        } else if (kind == QLatin1String("fifo")) {
            // mkfifo fails if the path already exists, so any leftover is removed first; a failure
            // aborts the whole test run.
            QFile::remove(path);
            if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                qFatal("mkfifo failed");
        } else if (kind == QLatin1String("empty")) {
            return fixtures_.path("empty.mp3");
        } else if (kind == QLatin1String("text")) {
            return fixtures_.path("notes.txt");
        } else if (kind == QLatin1String("unreadable")) {
            // A playable file with every permission bit cleared, so only its permissions keep it
            // from playing.
            QFile::copy(fixtures_.path("cbr-440.mp3"), path);
            QFile::setPermissions(path, QFileDevice::Permissions());
        }
        return path;
    }

    AudioFixtures fixtures_;
    QTemporaryDir scratch_;
};

QTEST_GUILESS_MAIN(TestMpg123PlayerUnplayable)
#include "test_mpg123_player_unplayable.moc"
