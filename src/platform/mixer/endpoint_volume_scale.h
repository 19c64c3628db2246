#pragma once

#include <QtGlobal>

namespace sonavek {

// Levels of 0 to 65535 as the master volume scalar of Windows' endpoint volume, 0 to 1, and
// back. Windows' own volume slider shows the scalar in whole percents, as this program's slider
// shows a level: a level and the scalar it becomes show the same number on both, and so do a
// scalar and the level read from it.
//
// The scalar written for a level is the level's share of 65535, raised where needed to the
// percent the level shows: a level the slider shows as 46 (30146, 45.9998 %) is written as
// 46 %, since Windows' slider may cut the fraction off rather than round it and would show 45.
// Levels past 65535 are 65535.
float scalarFromLevel(quint32 level);
// The nearest level to the scalar's share of 65535 that shows the percent Windows' slider
// shows for the scalar, rounded half away from zero. Scalars outside 0 to 1 are the nearer end.
quint32 levelFromScalar(float scalar);

} // namespace sonavek
