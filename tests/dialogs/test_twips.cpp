// Twips, the unit the window layouts are written in, as pixels at a screen's resolution.

#include "dialogs/twips.h"

#include <QTest>

// Converts layout twips to pixels at a given dots per inch; 1440 twips make an inch, so an inch
// gives exactly the dpi.
class TestTwips : public QObject {
    Q_OBJECT

private slots:
    // 1097 twips at 120 dpi is about 91.42 pixels and rounds down to 91; 6510 at 120 is exactly
    // 542.5 and rounds up to 543.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("pixels");

        QTest::newRow("an inch at 96") << 1440 << qreal(96) << 96;
        QTest::newRow("an inch at 120") << 1440 << qreal(120) << 120;
        QTest::newRow("About width at 96") << 6510 << qreal(96) << 434;
        QTest::newRow("About width at 120, a half rounds up") << 6510 << qreal(120) << 543;
        QTest::newRow("over a half at 96") << 248 << qreal(96) << 17;
        QTest::newRow("under a half at 96") << 247 << qreal(96) << 16;
        QTest::newRow("under a half at 120") << 1097 << qreal(120) << 91;
        QTest::newRow("zero") << 0 << qreal(120) << 0;
    }

    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(qreal, dpi);
        QFETCH(int, pixels);

        QCOMPARE(sonavek::twipsToPixels(twips, dpi), pixels);
    }
};

// Nothing here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTwips)
#include "test_twips.moc"
