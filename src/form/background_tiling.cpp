/*
 * Lists tile starts, stepping across by the picture's width and down by one less than its height.
 */
#include "form/background_tiling.h"

#include <cmath>

namespace sonavek {

namespace {

long roundHalfEven(double value) {
    return std::lrint(value); // the default rounding mode rounds halves to even
}

long lastStart(double twips, double twipsPerPixel) {
    const long divisor = roundHalfEven(twipsPerPixel);
    // A twips-per-pixel that rounds to 0 gives -1, so nothing starts. Example: 4695 twips at 15
    // per pixel gives 313.
    return divisor > 0 ? roundHalfEven(twips) / divisor : -1;
}

} // namespace

QList<QPoint> backgroundTileOrigins(double outerWidthTwips, double outerHeightTwips,
                                    double twipsPerPixelX, double twipsPerPixelY, QSize picture) {
    QList<QPoint> origins;
    const int stepX = picture.width();
    const int stepY = picture.height() - 1;
    // A one-pixel-high picture would make a zero step and never end.
    if (stepX < 1 || stepY < 1)
        return origins;
    const long lastRow = lastStart(outerHeightTwips, twipsPerPixelY);
    const long lastColumn = lastStart(outerWidthTwips, twipsPerPixelX);
    for (long y = 0; y <= lastRow; y += stepY)
        for (long x = 0; x <= lastColumn; x += stepX)
            origins << QPoint(static_cast<int>(x), static_cast<int>(y));
    return origins;
}

} // namespace sonavek
