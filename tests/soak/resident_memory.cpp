#include "resident_memory.h"

#include <QFile>
#include <QRegularExpression>

namespace sonavek::soak {

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral(R"(^VmRSS:\s+(\d+) kB$)"),
                                        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = rss.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

void MemoryFigures::sample(qint64 elapsedMs, qint64 kb) {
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
