#pragma once

namespace sonavek {

// Qt's pixmap cache keeps, besides the images it holds, the name of every image it ever held,
// also once the image has been dropped to make room: each message box and dialog brings icons
// under new names, so a program that runs for days grows by them without end. Its windows are
// small and quick to draw afresh, so it keeps no images there at all. Call once at start-up.
void keepNoPixmapCache();

} // namespace sonavek
