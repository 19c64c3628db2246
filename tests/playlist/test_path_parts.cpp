// Splitting a path into drive, directory, file name and extension, for Windows-style and
// Linux paths alike.

#include "playlist/path_parts.h"

#include <QTest>

using namespace sonavek;

// Each row of parts_data names a text and the four parts expected from it, and parts asks
// ParsePathParts for each part in turn, plus two codes outside PathPart.
class TestPathParts : public QObject {
    Q_OBJECT

private slots:
    void parts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");

        // The literals are read as UTF-8 so that the non-ASCII row reaches ParsePathParts as the
        // characters written, not as raw bytes.
        auto row = [](const char* name, const char* text, const char* drive, const char* directory,
                      const char* fileName, const char* extension) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(drive)
                                << QString::fromUtf8(directory) << QString::fromUtf8(fileName)
                                << QString::fromUtf8(extension);
        };
        row("full Windows path", R"(C:\Music\song.MP3)", "C:", R"(C:\Music\)", "song.MP3", ".MP3");
        // With no drive and no separator, the expected file name is empty while the extension is
        // still found, so the file name and the extension are not taken the same way.
        row("bare name", "song.mp3", "", "", "", ".mp3");
        // The drive is found even without a separator after it; the directory stays empty because
        // no separator ends it.
        row("drive-relative name", "C:song.mp2", "C:", "", "", ".mp2");
        row("dot in a Windows directory", R"(C:\Music.old\readme)", "C:", R"(C:\Music.old\)",
            "readme", "");
        row("Windows directory only", R"(C:\Music\)", "C:", R"(C:\Music\)", "", "");
        // Only the leading colon makes a drive, and only the last dot in the name starts the
        // extension, so "c.d.mp3" gives ".mp3".
        row("colon and dots further in", R"(D:\a:b\c.d.mp3)", "D:", R"(D:\a:b\)", "c.d.mp3",
            ".mp3");
        // A trailing dot is an extension of its own, the one-character ".".
        row("name ending in a dot", "name.", "", "", "", ".");
        row("empty text", "", "", "", "", "");
        row("three spaces", "   ", "", "", "", "");
        // Nothing is trimmed: the trailing space stays in the extension ".mp3 ".
        row("spaces around a name are kept", " a.mp3 ", "", "", "", ".mp3 ");
        row("Linux path", "/home/u/Music/a.MP3", "", "/home/u/Music/", "a.MP3", ".MP3");
        row("dot in a Linux directory", "/home/u/my.music/readme", "", "/home/u/my.music/",
            "readme", "");
        row("Linux directory with trailing slash", "/home/u/Music/", "", "/home/u/Music/", "", "");
        row("Linux root file", "/a.mp2", "", "/", "a.mp2", ".mp2");
        // Backslash and slash both end the directory, and whichever comes last marks where the
        // file name begins.
        row("both separators, the last one counts", R"(C:\Music/sub\x.mp3)",
            "C:", R"(C:\Music/sub\)", "x.mp3", ".mp3");
        row("non-ASCII name", "/home/u/Müsik/日本.mp3", "", "/home/u/Müsik/", "日本.mp3", ".mp3");
    }
    void parts() {
        QFETCH(QString, text);
        QFETCH(QString, drive);
        QFETCH(QString, directory);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);

        QCOMPARE(ParsePathParts(text, PathPart::Drive), drive);
        QCOMPARE(ParsePathParts(text, PathPart::Directory), directory);
        QCOMPARE(ParsePathParts(text, PathPart::FileName), fileName);
        QCOMPARE(ParsePathParts(text, PathPart::Extension), extension);
        // Every other code asks for the directory too.
        QCOMPARE(ParsePathParts(text, 7), directory);
        // A negative code is treated like 7: it also asks for the directory.
        QCOMPARE(ParsePathParts(text, -1), directory);
    }
};

QTEST_GUILESS_MAIN(TestPathParts)
#include "test_path_parts.moc"
