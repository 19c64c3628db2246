#pragma once

namespace sonavek {

// Large blocks (decode buffers, images, file lists) are mapped on their own and given back to
// the system when freed, rather than carved from the heap: a program that runs for hours then
// keeps no growing free memory between the small blocks that stay. Call once at start-up.
void keepLargeBlocksOutOfTheHeap();

} // namespace sonavek
