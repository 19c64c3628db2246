// The main window and the dialogs on a display scaled to SONAVEK_TEST_SCALE (1 is 100 %,
// 1.25 is 125 %, 1.5 is 150 %, that is 144 dpi): every control keeps its place in proportion to
// the window, and every caption still fits its control. Fonts do not grow in exact proportion
// to the scale (hinting rounds each glyph to whole pixels), and a system without the dialogs'
// font draws a wider one in its place, so a caption that fits in one place can be cut in
// another.
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "dialogs/modeless_dialogs.h"
#include "form/command_table.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Where a rectangle lies on the screen's pixels, as the scaled display draws it.
QRectF devicePixels(const QWidget& widget, const QRect& logical) {
    const qreal scale = widget.devicePixelRatioF();
    return {logical.x() * scale, logical.y() * scale, logical.width() * scale,
            logical.height() * scale};
}

// A caption fits when its text (and icon) take no more room than the control gives it.
void verifyCaptionFits(QWidget* control, const QString& where) {
    const QString name = where + QLatin1Char('/') + control->objectName();
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty())
            return;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
        } else {
            const QSize needed = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                    .arg(name)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        const QString caption = QString(button->text()).remove(u'&');
        if (caption.isEmpty())
            return;
        const auto* tool = qobject_cast<QToolButton*>(button);
        const bool textShown = !tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
        if (!textShown)
            return;
        const int needed = button->fontMetrics().horizontalAdvance(caption);
        QVERIFY2(needed <= button->width() && button->fontMetrics().height() <= button->height(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 wide in %4x%5")
                                .arg(name, caption)
                                .arg(needed)
                                .arg(button->width())
                                .arg(button->height())));
    }
}

// Every visible control lies inside its window's client area and shows its whole caption.
void verifyControlsFit(QWidget& window, const QString& where) {
    const QRect client = window.rect();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow())
            continue;
        const QRect onWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
        QVERIFY2(client.contains(onWindow),
                 qPrintable(where + QLatin1Char('/') + control->objectName()));
        verifyCaptionFits(control, where);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

class ScaledLayoutTest : public QObject {
    Q_OBJECT

    qreal scale = 0;

    // The scaled display's pixels of a length in twips: 1440 twips to the inch, 96 pixels to
    // the inch at 100 %.
    qreal scaledPixels(int twips) const { return twips * 96.0 * scale / 1440.0; }

    void verifyScaled(const QWidget& widget) {
        QCOMPARE(widget.devicePixelRatioF(), scale);
        // Layouts in twips stay where 100 % puts them, in units the display then scales.
        QCOMPARE(widget.logicalDpiX(), 96);
        QCOMPARE(widget.logicalDpiY(), 96);
    }

private slots:
    void initTestCase() {
        bool ok = false;
        scale = qEnvironmentVariable("SONAVEK_TEST_SCALE").toDouble(&ok);
        QVERIFY2(ok && scale >= 1, "SONAVEK_TEST_SCALE gives no display scale");
    }

    void mainWindowGrowsInProportion() {
        WindowFixture f;
        f.start();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        verifyScaled(f.window);
        if (QTest::currentTestFailed())
            return;

        // Each control stands where its twips put it, on the scaled display's pixels: at most
        // a pixel off for the rounding to whole pixels at 100 %, scaled.
        const qreal slack = scale;
        QWidget* client = f.window.centralWidget();
        const QRectF clientArea = devicePixels(*client, client->rect());
        QVERIFY(std::abs(clientArea.width() - scaledPixels(ClientWidthTwips)) <= slack);
        QVERIFY(std::abs(clientArea.height() - scaledPixels(ClientHeightTwips)) <= slack);
        // (The toolbar takes the height its icons need, so it is not among them.)
        for (Control control :
             {Control::Picture2, Control::Slider1, Control::Label1, Control::PlayList}) {
            const CommandRow& row = commandRow(control);
            auto* widget = f.window.findChild<QWidget*>(row.objectName);
            QVERIFY2(widget, qPrintable(row.objectName));
            const QRectF placed =
                devicePixels(*widget, QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()));
            const QRectF wanted(scaledPixels(row.twips.x()), scaledPixels(row.twips.y()),
                                scaledPixels(row.twips.width()), scaledPixels(row.twips.height()));
            for (const auto& [got, want] :
                 {std::pair{placed.x(), wanted.x()}, std::pair{placed.y(), wanted.y()},
                  std::pair{placed.width(), wanted.width()},
                  std::pair{placed.height(), wanted.height()}})
                QVERIFY2(std::abs(got - want) <= slack,
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, wanted %6,%7 %8x%9")
                                        .arg(row.objectName)
                                        .arg(placed.x())
                                        .arg(placed.y())
                                        .arg(placed.width())
                                        .arg(placed.height())
                                        .arg(wanted.x())
                                        .arg(wanted.y())
                                        .arg(wanted.width())
                                        .arg(wanted.height())));
        }

        // The menu bar keeps its one row, and the toolbar shows every button without an
        // overflow arrow.
        QMenuBar* menus = f.window.menuBar();
        for (QAction* menu : menus->actions())
            QCOMPARE(menus->actionGeometry(menu).top(),
                     menus->actionGeometry(menus->actions().constFirst()).top());
        auto* toolbar = f.window.findChild<QToolBar*>();
        QVERIFY(toolbar);
        for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                QVERIFY2(!button->isVisible(), "the toolbar's buttons do not all fit");
            else if (button->defaultAction() && button->defaultAction()->isVisible())
                QVERIFY2(toolbar->rect().contains(button->geometry()),
                         qPrintable(button->defaultAction()->text()));
        }
        verifyControlsFit(f.window, QStringLiteral("main window"));
    }

    void dialogsGrowInProportion() {
        ModelessDialogs dialogs({[] {}, [] {}, [] {}, [] {}});
        dialogs.showAbout();
        dialogs.showDisclaimer();
        const QList<QPair<QWidget*, QString>> shown = {
            {dialogs.about(), QStringLiteral("About")},
            {dialogs.disclaimer(), QStringLiteral("Disclaimer")}};
        for (const auto& [dialog, name] : shown) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            verifyScaled(*dialog);
            verifyControlsFit(*dialog, name);
        }
    }
};

QTEST_MAIN(ScaledLayoutTest)
#include "test_scaled_layout.moc"
