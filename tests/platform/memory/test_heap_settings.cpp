// Large short-lived blocks among small ones that stay must not leave the heap holding free
// memory: what made the program's resident memory climb through a long run of commands.
#include "platform/memory/heap_settings.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

using namespace sonavek;

namespace {

// A block written to, so that it is really taken, and freed.
void useAndFree(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    asm volatile("" : : "g"(block) : "memory"); // keeps the compiler from leaving it out
    std::free(block);
}

} // namespace

class HeapSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void largeBlocksLeaveNoFreeMemoryBehind() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer hands out the memory here, not the C library's heap");
#endif
        keepLargeBlocksOutOfTheHeap();
        // A large block freed: by default it raises the size from which blocks are mapped, and
        // the blocks below follow into the heap.
        useAndFree(8 << 20);
        const std::size_t freeBefore = mallinfo2().fordblks;

        // Each a little larger than the last, so none fits the hole its predecessor left; a
        // small block that stays comes after each.
        std::vector<void*> staying;
        for (std::size_t i = 0; i < 16; ++i) {
            void* large = std::malloc((1 << 20) + i * (64 << 10));
            std::memset(large, 1, 1 << 20);
            staying.push_back(std::malloc(64));
            std::free(large);
        }
        const std::size_t freeAfter = mallinfo2().fordblks;
        for (void* block : staying)
            std::free(block);

        QVERIFY2(freeAfter < freeBefore + (1 << 20),
                 qPrintable(QStringLiteral("the heap keeps %1 kB more free")
                                .arg((qint64(freeAfter) - qint64(freeBefore)) / 1024)));
    }
};

QTEST_GUILESS_MAIN(HeapSettingsTest)
#include "test_heap_settings.moc"
