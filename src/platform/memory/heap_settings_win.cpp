#include "platform/memory/heap_settings.h"

namespace sonavek {

// Windows' heap already does it: blocks above its own threshold (about 1 MB in a 64-bit
// process) are reserved on their own and released when freed, the threshold never moves, and
// large free spans inside the heap are decommitted. Nothing to set.
void keepLargeBlocksOutOfTheHeap() {}

} // namespace sonavek
