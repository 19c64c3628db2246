#include "playlist/play_list_file.h"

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
    QStringList read;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        qsizetype lineEnd = end;
        if (lineEnd > start && end < content.size() && content[lineEnd - 1] == '\r')
            --lineEnd; // CR LF
        if (lineEnd > start)
            read << QString::fromUtf8(content.constData() + start, lineEnd - start);
        start = end + 1;
    }
    entries = read;
    return true;
}

} // namespace sonavek
