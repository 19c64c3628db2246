#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

namespace sonavek {

// Where the background tiles go. Tiles are picture.width() x (picture.height() - 1) pixels:
// rows step down one pixel less than the picture's height, so its bottom row of pixels is
// never drawn. Columns start at 0, W, 2W, ... up to and including the last column start (the
// window's outer width in twips over the twips per pixel across); rows likewise down.
// Twips and twips-per-pixel are rounded half to even before the integer division.
QList<QPoint> backgroundTileOrigins(double outerWidthTwips, double outerHeightTwips,
                                    double twipsPerPixelX, double twipsPerPixelY, QSize picture);

} // namespace sonavek
