// Images drawn once under names never used again (each box's and dialog's icons) must leave
// nothing behind: what kept the program's memory climbing through a long run of boxes.
#include "app/pixmap_cache.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QTest>
#include <malloc.h>

using namespace sonavek;

class PixmapCacheTest : public QObject {
    Q_OBJECT

    QPixmap icon{16, 16};

    void drawUnderNewNames(int first, int count) {
        for (int i = first; i < first + count; ++i)
            QPixmapCache::insert(QStringLiteral("an icon drawn once, number %1").arg(i),
                                 icon.copy());
    }

private slots:
    void imagesUnderNewNamesLeaveNothingBehind() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer hands out the memory here, not the C library's heap");
#endif
        keepNoPixmapCache();
        icon.fill(Qt::darkBlue);
        drawUnderNewNames(0, 1000); // what Qt sets up once
        const std::size_t before = mallinfo2().uordblks;

        drawUnderNewNames(1000, 20000);
        const std::size_t after = mallinfo2().uordblks;

        QVERIFY2(after < before + 256 * 1024,
                 qPrintable(QStringLiteral("20000 images drawn once keep %1 kB")
                                .arg((qint64(after) - qint64(before)) / 1024)));
    }
};

QTEST_MAIN(PixmapCacheTest)
#include "test_pixmap_cache.moc"
