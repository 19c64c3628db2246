// The audio file: only a non-empty regular file opens, by any name the system takes, never
// waiting on a device or a pipe; the reason it does not is the system's, in Qt's words. The
// rows only one system has come from audio_file_cases_*.cpp.
#include "audio_file_cases.h"
#include "platform/audio/audio_file.h"
#include "system_error.h"
#include "user_permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>

namespace sonavek::test {

using audio::AudioFile;

namespace {

// Reads from wherever the reader now stands, in 1000-byte pieces, until read() gives 0 at the end.
// A negative return yields the marker "(read failed)" instead of the bytes so far, so a QCOMPARE
// against expected contents fails and shows that the read failed.
QByteArray contentsOf(AudioFile& file) {
    QByteArray all;
    char buffer[1000];
    for (;;) {
        const std::ptrdiff_t got = file.read(buffer, sizeof buffer);
        if (got <= 0)
            return got < 0 ? QByteArray("(read failed)") : all;
        all.append(buffer, got);
    }
}

} // namespace

class TestAudioFile : public QObject {
    Q_OBJECT

private slots:
    // Byte i is 'a' + i % 23: for example, byte 70,000 is 'a' + 11, which is 'l'. Since 23 is
    // prime, a read or seek that lands at a wrong offset shows up as different bytes unless the
    // error is a multiple of 23.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Larger than one read-ahead block, so reading and seeking cross blocks.
        for (int i = 0; i < 100'000; ++i)
            contents_.append(char('a' + i % 23));
    }

    void opens_data() {
        QTest::addColumn<QString>("path");
        // Empty when the file opens.
        QTest::addColumn<QString>("reason");

        // Gives an empty path when the file cannot be written in full. opens() then stops with
        // "the file could not be made" instead of testing a path that is not there.
        const auto file = [this](const QString& name, const QByteArray& contents) {
            QFile made(dir_.filePath(name));
            return made.open(QIODevice::WriteOnly) && made.write(contents) == contents.size()
                       ? made.fileName()
                       : QString();
        };
        const QString notRegular = QStringLiteral("Not a regular file.");
        QTest::newRow("plain") << file("plain.mp3", contents_) << QString();
        QTest::newRow("Cyrillic name")
            << file(QStringLiteral("Песня о встречном.mp3"), contents_) << QString();
        QTest::newRow("CJK name") << file(QStringLiteral("東京の歌 ♫.mp3"), contents_) << QString();
        // A missing file and a missing folder are expected to give different system error numbers.
        // Each is compared as the text Qt gives for that number.
        QTest::newRow("missing") << dir_.filePath("missing.mp3")
                                 << qt_error_string(systemErrorNumber(FileError::FileMissing));
        QTest::newRow("missing folder")
            << dir_.filePath("no folder/a.mp3")
            << qt_error_string(systemErrorNumber(FileError::FolderMissing));
        QTest::newRow("folder") << dir_.path() << notRegular;
        QTest::newRow("empty file")
            << file("empty.mp3", {}) << QStringLiteral("The file is empty.");
        // The system's own rows get the same maker, contents and folder, so their files are built
        // the way these rows build theirs.
        addSystemRows(file, contents_, dir_.path());
    }
    void opens() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        const PathStandIn standIn(path);
        // Never set, so neither the open nor the reads are given up.
        const std::atomic<bool> notCancelled = false;
        // Preset so that a failed open that writes no reason shows "(none)" in the message, and so
        // that it never equals an expected reason.
        QString why = QStringLiteral("(none)");
        std::unique_ptr<AudioFile> file = AudioFile::open(path, notCancelled, &why);
        if (!reason.isEmpty()) {
            QVERIFY(!file);
            QCOMPARE(why, reason);
            return;
        }
        QVERIFY2(file, qPrintable(why));
        QCOMPARE(contentsOf(*file), contents_);
        // The seek returns the new absolute offset: 100,000 - 10 = 99,990. The read that follows
        // gives exactly the last 10 bytes.
        QCOMPARE(file->seek(-10, SEEK_END), contents_.size() - 10);
        QCOMPARE(contentsOf(*file), contents_.right(10));
        QCOMPARE(file->seek(70'000, SEEK_SET), 70'000);
        char four[4];
        QCOMPARE(file->read(four, 4), 4);
        // Relative to what the reader has had, not to how far the file was read ahead.
        QCOMPARE(file->seek(-4, SEEK_CUR), 70'000);
        QCOMPARE(contentsOf(*file), contents_.mid(70'000));
    }

    void unreadableFile() {
        if (!UserPermissions::supported())
            QSKIP("Permission bits do not keep a file from being read on this system.");
        QFile made(dir_.filePath("unreadable.mp3"));
        QVERIFY(made.open(QIODevice::WriteOnly) && made.write(contents_) == contents_.size());
        made.close();
        // Only the owner's write bit is left, so reading should be refused.
        QVERIFY(made.setPermissions(QFile::WriteOwner));
        const std::atomic<bool> notCancelled = false;
        QString why;
        std::unique_ptr<AudioFile> file;
        {
            // The open runs only while asAUser lives, so that the permission bits set above apply
            // to it.
            UserPermissions asAUser;
            QVERIFY(asAUser.ok());
            file = AudioFile::open(made.fileName(), notCancelled, &why);
        }
        QVERIFY(!file);
        QCOMPARE(why, qt_error_string(systemErrorNumber(FileError::AccessDenied)));
    }

    void readsGiveUpOnceCancelled() {
        QFile made(dir_.filePath("cancelled.mp3"));
        QVERIFY(made.open(QIODevice::WriteOnly) && made.write(contents_) == contents_.size());
        made.close();
        // Not const, because the test sets it after the open.
        std::atomic<bool> cancelled = false;
        QString why;
        std::unique_ptr<AudioFile> file = AudioFile::open(made.fileName(), cancelled, &why);
        QVERIFY2(file, qPrintable(why));
        char some[10];
        // Served while the flag is still false.
        QCOMPARE(file->read(some, sizeof some), 10);
        cancelled = true;
        // Even with read-ahead bytes in hand.
        QCOMPARE(file->read(some, sizeof some), -1);
    }

private:
    QTemporaryDir dir_;
    QByteArray contents_;
};

} // namespace sonavek::test

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(sonavek::test::TestAudioFile)
#include "test_audio_file.moc"
