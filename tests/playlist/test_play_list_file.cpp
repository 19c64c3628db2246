// The play-list file on a device: the lines the reader takes, the bytes the writer makes, and
// devices that fail part-way.

#include "playlist/play_list_file.h"
#include "playlist/play_list_model.h"

#include <QBuffer>
#include <QTest>

using namespace sonavek;

namespace {

// A random-access device over some bytes that fails once `limit` bytes have gone through it,
// as a disk does when it is full or unreadable part-way.
class FailingDevice : public QIODevice {
public:
    // `limit` is counted in bytes read from the start of `content` when reading, and in bytes kept
    // in `written` when writing.
    FailingDevice(QByteArray content, qint64 limit) : content_(std::move(content)), limit_(limit) {}
    // The size is reported from the content, so a reader can see that bytes remain after a read
    // fails.
    qint64 size() const override { return content_.size(); }
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 max) override {
        // Reading is bounded by the request, by the limit and by the end of the content. With 30
        // bytes and a limit of 15, reads stop at byte 15.
        const qint64 n = std::min({max, limit_ - pos(), qint64(content_.size()) - pos()});
        if (n <= 0)
            return pos() < content_.size() ? -1 : 0;
        memcpy(data, content_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char* data, qint64 len) override {
        // Once `limit` bytes are in `written`, every further write fails with -1, and a write that
        // crosses the limit is cut short.
        const qint64 n = std::min(len, limit_ - written.size());
        if (n <= 0)
            return -1;
        written.append(data, n);
        return n;
    }

private:
    QByteArray content_;
    qint64 limit_;
};

QStringList read(const QByteArray& content) {
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    // The list starts non-empty so that a row with no lines shows the reader replaces the list
    // instead of adding to it.
    QStringList entries{"left from before"};
    if (!readPlayList(buffer, entries))
        return {"read failed"};
    return entries;
}

} // namespace

class TestPlayListFile : public QObject {
    Q_OBJECT

private slots:
    void reader_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("lines ended by CR LF")
            << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n") << QStringList{"/m/a.mp3", "/m/b.mp3"};
        QTest::newRow("an empty line is skipped")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("last line without CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        // A line of spaces is not empty and so is kept as an entry.
        QTest::newRow("a line of spaces") << QByteArray("a\r\n   \r\n") << QStringList{"a", "   "};
        QTest::newRow("spaces and a TAB around a path kept")
            << QByteArray(" /m/a.mp3\t \r\n") << QStringList{" /m/a.mp3\t "};
        QTest::newRow("a lone LF ends a line")
            << QByteArray("a\nb\r\nc\n") << QStringList{"a", "b", "c"};
        // Lone LFs end empty lines, which are skipped like empty CR LF lines.
        QTest::newRow("empty lines ended by lone LFs")
            << QByteArray("\n\na\n\n") << QStringList{"a"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR LF CR LF") << QByteArray("\r\n\r\n") << QStringList{};
        QTest::newRow("UTF-8") << QByteArray("/m/M\xc3\xbcsik/\xe6\x97\xa5\xe6\x9c\xac.mp3\r\n")
                               << QStringList{QString::fromUtf8("/m/Müsik/日本.mp3")};
        QTest::newRow("Windows path")
            << QByteArray("C:\\Music\\a.mp3\r\n") << QStringList{R"(C:\Music\a.mp3)"};
        // Lists move between systems and come from older programs: a byte-order mark is
        // skipped, and a file that is not UTF-8 as a whole is in the older 8-bit code page
        // (Windows-1252 here, the ANSI code page on Windows, which is that on a Western system).
        QTest::newRow("byte-order mark skipped")
            << QByteArray("\xef\xbb\xbf/m/\xc3\xa9.mp3\r\n/m/b.mp3\r\n")
            << QStringList{QString::fromUtf8("/m/é.mp3"), "/m/b.mp3"};
        QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf") << QStringList{};
        QTest::newRow("8-bit code page") << QByteArray("C:\\M\xfcsik\\caf\xe9 \x80.mp3\r\n")
                                         << QStringList{QString::fromUtf8("C:\\Müsik\\café €.mp3")};
        // One line that is not valid UTF-8 makes the whole file be read as 8-bit, so even the
        // valid first line is read that way.
        QTest::newRow("one line not UTF-8 makes the whole file 8-bit")
            << QByteArray("/m/\xc3\xa9.mp3\r\n/m/\xe9.mp3\r\n")
            << QStringList{QString::fromUtf8("/m/Ã©.mp3"), QString::fromUtf8("/m/é.mp3")};
    }
    void reader() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, entries);

        QCOMPARE(read(content), entries);
    }

    void writer_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("empty list, zero bytes") << QStringList{} << QByteArray();
        QTest::newRow("CR LF after every line, the last too")
            << QStringList{"/m/a.mp3", "/m/b.mp3"} << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n");
        QTest::newRow("text exactly, spaces kept")
            << QStringList{" a ", "   "} << QByteArray(" a \r\n   \r\n");
        QTest::newRow("UTF-8 without a byte-order mark")
            << QStringList{QString::fromUtf8("/m/é.mp3")} << QByteArray("/m/\xc3\xa9.mp3\r\n");
        // The writer puts a byte-order mark ahead of such a first path, so the reader, which skips
        // one mark, gets the path back with its own mark.
        QTest::newRow("a first path starting with the byte-order mark keeps it")
            << QStringList{QString(QChar::ByteOrderMark) + "a.mp3", "b.mp3"}
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                          "a.mp3\r\nb.mp3\r\n");
        // A path may hold a line break; written as it is, it would come back as two entries.
        QTest::newRow("paths with line breaks left out")
            << QStringList{"/m/a.mp3", "/m/b\nc.mp3", "/m/d\r.mp3", "/m/e\r\n", "/m/f.mp3"}
            << QByteArray("/m/a.mp3\r\n/m/f.mp3\r\n");
    }
    void writer() {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, content);
        PlayListModel playList;
        playList.append(entries);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);

        QStringList leftOut;
        // Leaving paths out is not a failure: the write still succeeds and lists them in leftOut.
        QVERIFY(writePlayList(buffer, playList, &leftOut));

        QCOMPARE(buffer.data(), content);
        QStringList expectedLeftOut;
        for (const QString& entry : entries)
            if (entry.contains(u'\r') || entry.contains(u'\n'))
                expectedLeftOut << entry;
        QCOMPARE(leftOut, expectedLeftOut);
    }

    void readFailingPartWayGivesNothing() {
        // The limit of 15 falls in the second line, so the read fails part-way through the file.
        FailingDevice device("/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n", 15);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QStringList entries{"left from before"};

        QVERIFY(!readPlayList(device, entries));

        // After a failed read the list is emptied, not left with what it held before.
        QCOMPARE(entries, QStringList{});
    }

    void writeFailingPartWayIsReported() {
        PlayListModel playList;
        playList.append(QStringList{"/m/a.mp3", "/m/b.mp3"});
        // Twelve bytes are fewer than the 20 the two lines need. Opening unbuffered makes each
        // write reach writeData, so the failure shows up inside writePlayList.
        FailingDevice device({}, 12);
        QVERIFY(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));

        QStringList leftOut;
        QVERIFY(!writePlayList(device, playList, &leftOut));
    }
};

QTEST_GUILESS_MAIN(TestPlayListFile)
#include "test_play_list_file.moc"
