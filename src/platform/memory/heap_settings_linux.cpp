#include "platform/memory/heap_settings.h"

#include <malloc.h>

namespace sonavek {

// glibc maps blocks from 128 kB up on their own, but each time such a block is freed it
// raises that threshold to the block's size (up to 32 MB). From then on blocks that large come
// from the heap, and the short-lived ones leave holes between the small blocks that stay:
// the heap grows by what it keeps free, and never gives it back. Setting the threshold fixes
// it where it starts.
void keepLargeBlocksOutOfTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace sonavek
