#include "app/pixmap_cache.h"

#include <QPixmapCache>

namespace sonavek {

void keepNoPixmapCache() {
    // Refused for want of room, an image leaves no name behind.
    QPixmapCache::setCacheLimit(0);
}

} // namespace sonavek
