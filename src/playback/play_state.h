#pragma once

namespace sonavek {

// What the Play/Stop toggle does next: play when stopped, stop when playing. Playing covers
// a run that met a file it cannot play and halted there: it still has to be stopped.
enum class PlayState { Stopped, Playing };

} // namespace sonavek
