/*
 * Paints the client area by tiling one stored pixmap: setPicture swaps it and asks for a repaint,
 * and paintEvent draws nothing until a picture is set.
 */
#include "app/background_widget.h"

#include "form/background_tiling.h"

#include <QPainter>

namespace sonavek {

BackgroundWidget::BackgroundWidget(QWidget* parent) : QWidget(parent) {}

void BackgroundWidget::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void BackgroundWidget::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    // Twips are 1440 per inch, so at 96 dpi one pixel is 15 twips; the tiler works on the whole
    // frame's size in twips.
    const double twipsPerPixelX = 1440.0 / logicalDpiX();
    const double twipsPerPixelY = 1440.0 / logicalDpiY();
    const QRect outer = window()->frameGeometry();
    const QSize tile(picture_.width(), picture_.height() - 1);
    QPainter painter(this);
    for (const QPoint& origin :
         backgroundTileOrigins(outer.width() * twipsPerPixelX, outer.height() * twipsPerPixelY,
                               twipsPerPixelX, twipsPerPixelY, picture_.size()))
        painter.drawPixmap(QRect(origin, tile), picture_, QRect(QPoint(0, 0), tile));
}

} // namespace sonavek
