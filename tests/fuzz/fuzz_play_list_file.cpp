// The play-list file reader on any bytes: no crash, entries that are never empty and never
// span a line, and what it read comes back the same when written and read again.
#include "fuzz_check.h"
#include "playlist/play_list_file.h"
#include "playlist/play_list_model.h"

#include <QBuffer>

using sonavek::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QStringList entries;
    require(sonavek::readPlayList(file, entries), "a whole buffer reads");
    for (const QString& entry : entries) {
        require(!entry.isEmpty(), "no empty entry");
        require(!entry.contains(u'\n'), "no entry holds a line feed");
    }

    sonavek::PlayListModel list;
    list.append(entries);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    QStringList leftOut;
    require(sonavek::writePlayList(out, list, &leftOut), "a buffer takes every write");
    require(written.isEmpty() || written.endsWith("\r\n"), "every line ends with CR LF");

    QStringList kept;
    for (int i = 0; i < list.count(); ++i)
        if (sonavek::fitsOnALine(list.text(i)))
            kept << list.text(i);
    require(leftOut.size() + kept.size() == list.count(), "each entry written or left out");
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    QStringList again;
    require(sonavek::readPlayList(in, again), "what was written reads");
    require(again == kept, "what was written reads back the same");
    return 0;
}
