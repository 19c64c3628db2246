#include "playlist/play_list_file.h"

#include "playlist/legacy_encoding.h"
#include "playlist/play_list_model.h"

#include <QIODevice>

namespace sonavek {

bool fitsOnALine(const QString& entry) {
    return !entry.contains(u'\r') && !entry.contains(u'\n');
}

bool writePlayList(QIODevice& device, const PlayListModel& playList, QStringList* leftOut) {
    QByteArray content;
    const int n = playList.count();
    for (int i = 0; i < n; ++i) {
        const QString entry = playList.text(i);
        // Written as it is, such an entry would come back as two.
        if (!fitsOnALine(entry)) {
            leftOut->append(entry);
            continue;
        }
        // The reader skips a byte-order mark at the start of a file; a first path that starts
        // with that character keeps it behind one of its own.
        if (content.isEmpty() && entry.startsWith(QChar::ByteOrderMark))
            content += "\xEF\xBB\xBF";
        content += entry.toUtf8();
        content += "\r\n";
    }
    // A short write is retried with the rest: only a write that fails outright leaves its
    // reason (a full disk, say) in the device's error string for the user.
    for (qsizetype done = 0; done < content.size();) {
        const qint64 written = device.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool readPlayList(QIODevice& device, QStringList& entries) {
    entries.clear();
    const QByteArray content = device.readAll();
    // A read that stopped short of the end failed part-way: take nothing from it.
    if (!device.isSequential() && !device.atEnd())
        return false;
    QByteArrayView text(content);
    // A byte-order mark that some editors put first is no part of the first path.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // Files written by older programs are in an 8-bit code page; mixing the two in one file
    // is not something any writer does, so the whole file decides.
    const bool utf8 = text.isValidUtf8();
    QStringList read;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && end < text.size() && text[lineEnd - 1] == '\r')
            --lineEnd; // CR LF
        if (lineEnd > start) {
            const QByteArrayView line = text.sliced(start, lineEnd - start);
            read << (utf8 ? QString::fromUtf8(line) : decodeLegacyText(line));
        }
        start = end + 1;
    }
    entries = read;
    return true;
}

} // namespace sonavek
