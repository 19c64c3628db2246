/*
 * Reads this process's resident memory from /proc/self/status and turns a series of totals into
 * the soak's figures. residentMemory fills each field from its own line and leaves -1 where the
 * file or a line is missing. MemoryFigures::sample keeps the peak over every sample, but the
 * baseline and the latest value only from 60 s on.
 */
#include "resident_memory.h"

#include <QFile>
#include <QRegularExpression>

namespace sonavek::soak {

ResidentMemory residentMemory() {
    ResidentMemory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    static const QRegularExpression line(
        QStringLiteral(R"(^(VmRSS|RssAnon|RssFile|RssShmem):\s+(\d+) kB$)"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m :
         line.globalMatch(QString::fromLatin1(status.readAll()))) {
        const qint64 kb = m.captured(2).toLongLong();
        const QString name = m.captured(1);
        if (name == QLatin1String("VmRSS"))
            memory.totalKb = kb;
        else if (name == QLatin1String("RssAnon"))
            memory.anonymousKb = kb;
        else if (name == QLatin1String("RssFile"))
            memory.fileKb = kb;
        else
            memory.sharedKb = kb;
    }
    return memory;
}

void MemoryFigures::sample(qint64 elapsedMs, qint64 kb) {
    // A -1 total from an unreadable status file is skipped entirely.
    if (kb < 0)
        return;
    peakKb_ = std::max(peakKb_, kb);
    if (elapsedMs < 60'000)
        return;
    if (firstMinuteKb_ < 0)
        firstMinuteKb_ = kb;
    lastKb_ = kb;
}

} // namespace sonavek::soak
