#pragma once

#include "dialogs/twips.h"

#include <QRect>
#include <QSize>
#include <QWidget>

namespace sonavek {

// A size in twips as pixels on the widget's screen; widths follow the horizontal DPI and
// heights the vertical one.
inline QSize twipsSize(const QWidget& widget, int width, int height) {
    return {twipsToPixels(width, widget.logicalDpiX()),
            twipsToPixels(height, widget.logicalDpiY())};
}

// Places a child widget at a position and size given in twips.
inline void setTwipsGeometry(QWidget& widget, int left, int top, int width, int height) {
    const qreal dpiX = widget.logicalDpiX();
    const qreal dpiY = widget.logicalDpiY();
    widget.setGeometry(QRect(twipsToPixels(left, dpiX), twipsToPixels(top, dpiY),
                             twipsToPixels(width, dpiX), twipsToPixels(height, dpiY)));
}

} // namespace sonavek
