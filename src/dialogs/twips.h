#pragma once

#include <QtGlobal>

namespace sonavek {

// Window layouts are written down in twips (1440 per inch) so they keep their proportions
// at any screen resolution; this turns one into pixels at the given logical DPI.
inline int twipsToPixels(int twips, qreal dpi) {
    return qRound(twips * dpi / 1440.0);
}

} // namespace sonavek
