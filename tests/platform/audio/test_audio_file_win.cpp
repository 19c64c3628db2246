// The Windows audio file: opened by its wide-character name, only when it is a non-empty
// regular file, never waiting on a device or pipe.
#include "platform/audio/audio_file.h"
#include "system_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <functional>
#include <windows.h>

namespace sonavek::test {

using audio::AudioFile;

namespace {

// Stops at a read of 0 bytes. A negative read gives the marker "(read failed)", so the comparison
// fails visibly instead of matching a shorter prefix.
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

class TestAudioFileWin : public QObject {
    Q_OBJECT

private slots:
    // Each byte is 'a' + i % 23. Because 23 is prime, an offset that is off by anything but a
    // multiple of 23 gives different bytes.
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

        // An empty result marks a file that could not be written whole. opens() rejects it before
        // testing anything.
        const auto file = [this](const QString& name, const QByteArray& contents) {
            QFile made(dir_.filePath(name));
            return made.open(QIODevice::WriteOnly) && made.write(contents) == contents.size()
                       ? made.fileName()
                       : QString();
        };
        const QString notRegular = QStringLiteral("Not a regular file.");
        // Outside the ANSI code page, so only a wide-character open finds them.
        QTest::newRow("Cyrillic name")
            << file(QStringLiteral("Песня о встречном.mp3"), contents_) << QString();
        QTest::newRow("CJK name") << file(QStringLiteral("東京の歌 ♫.mp3"), contents_) << QString();
        // toNativeSeparators turns every '/' into '\', so the open is tested on the native form.
        QTest::newRow("backslashes")
            << QDir::toNativeSeparators(file("plain.mp3", contents_)) << QString();
        // Cyrillic folder names are appended until the path passes 300 characters, beyond MAX_PATH
        // (260).
        QString deep = dir_.path();
        while (deep.size() < 300)
            deep += QStringLiteral("/очень-длинная-папка");
        // mid() strips the folder and its slash, because the maker puts dir_ in front again. If
        // mkpath fails the row gets an empty path and is reported as not made.
        QTest::newRow("path longer than MAX_PATH")
            << (QDir().mkpath(deep)
                    ? file(deep.mid(dir_.path().size() + 1) + "/долгий.mp3", contents_)
                    : QString())
            << QString();
        QTest::newRow("missing") << dir_.filePath("missing.mp3")
                                 << qt_error_string(systemErrorNumber(FileError::FileMissing));
        QTest::newRow("missing folder")
            << dir_.filePath("no folder/a.mp3")
            << qt_error_string(systemErrorNumber(FileError::FolderMissing));
        QTest::newRow("folder") << dir_.path() << notRegular;
        QTest::newRow("empty file")
            << file("empty.mp3", {}) << QStringLiteral("The file is empty.");
        // Windows device names are expected to be refused as not regular files.
        QTest::newRow("console") << QStringLiteral("CON") << notRegular;
        QTest::newRow("null device") << QStringLiteral("NUL") << notRegular;
        // COM1 still names the serial device even inside a folder.
        QTest::newRow("serial port in a folder") << dir_.filePath("COM1") << notRegular;
        // Windows drops trailing dots and spaces, so "con. " names the console.
        QTest::newRow("console, dots and spaces dropped") << QStringLiteral("con. ") << notRegular;
        QTest::newRow("device path") << QStringLiteral("\\\\.\\NUL") << notRegular;
        QTest::newRow("device path, forward slashes") << QStringLiteral("//./NUL") << notRegular;
        // A pipe with a server but no writer: reading it would wait forever.
        QTest::newRow("named pipe") << pipeName() << notRegular;
    }
    void opens() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        // The server end is created just before the open, so the name exists: one instance, with
        // no buffer sizes. Nothing ever writes to it.
        if (path == pipeName()) {
            pipe_ = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(path.utf16()),
                                     PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
            QVERIFY(pipe_ != INVALID_HANDLE_VALUE);
        }
        const std::atomic<bool> notCancelled = false;
        QString why = QStringLiteral("(none)");
        std::unique_ptr<AudioFile> file = AudioFile::open(path, notCancelled, &why);
        // The handle is closed before any check that can return early, so it does not outlive this
        // row. pipe_ is reset so the next row starts with no pipe.
        if (pipe_ != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe_);
            pipe_ = INVALID_HANDLE_VALUE;
        }
        if (!reason.isEmpty()) {
            QVERIFY(!file);
            QCOMPARE(why, reason);
            return;
        }
        QVERIFY2(file, qPrintable(why));
        QCOMPARE(contentsOf(*file), contents_);
        // For example 100,000 - 10 = 99,990, the absolute offset the seek returns.
        QCOMPARE(file->seek(-10, SEEK_END), contents_.size() - 10);
        QCOMPARE(contentsOf(*file), contents_.right(10));
        QCOMPARE(file->seek(70'000, SEEK_SET), 70'000);
        char four[4];
        // The reader is now at 70,004, whatever was read ahead beyond it.
        QCOMPARE(file->read(four, 4), 4);
        // Relative to what the reader has had, not to how far the file was read ahead.
        QCOMPARE(file->seek(-4, SEEK_CUR), 70'000);
        QCOMPARE(contentsOf(*file), contents_.mid(70'000));
    }

    void readsGiveUpOnceCancelled() {
        QFile made(dir_.filePath("cancelled.mp3"));
        QVERIFY(made.open(QIODevice::WriteOnly) && made.write(contents_) == contents_.size());
        made.close();
        // Set to true after the first read to cancel the ones after it.
        std::atomic<bool> cancelled = false;
        QString why;
        std::unique_ptr<AudioFile> file = AudioFile::open(made.fileName(), cancelled, &why);
        QVERIFY2(file, qPrintable(why));
        char some[10];
        QCOMPARE(file->read(some, sizeof some), 10);
        cancelled = true;
        // Even with read-ahead bytes in hand.
        QCOMPARE(file->read(some, sizeof some), -1);
    }

private:
    static QString pipeName() { return QStringLiteral("\\\\.\\pipe\\sonavek-test-audio-file"); }

    QTemporaryDir dir_;
    QByteArray contents_;
    // INVALID_HANDLE_VALUE whenever no pipe is open.
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

} // namespace sonavek::test

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(sonavek::test::TestAudioFileWin)
#include "test_audio_file_win.moc"
