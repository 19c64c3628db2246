#pragma once

#include <QtGlobal>

namespace sonavek::soak {

// Resident memory of this process in kB, from /proc/self/status; -1 where unreadable.
struct ResidentMemory {
    qint64 totalKb = -1;     // VmRSS
    qint64 anonymousKb = -1; // RssAnon: the heap, stacks and other private memory
    qint64 fileKb = -1;      // RssFile: pages of the program and its libraries
    qint64 sharedKb = -1;    // RssShmem: shared memory (X images, sound server pools)
};
ResidentMemory residentMemory();

// The soak's memory figures. Start-up, the first file decoded and the first dialogs of each
// kind take their memory in the first minute; from then on a program that gives back what it
// takes stays level.
class MemoryFigures {
public:
    // Growth after the first minute from this on fails the soak.
    static constexpr qint64 AllowedGrowthKb = 2 * 1024;

    // A sample taken at elapsedMs since the soak began.
    void sample(qint64 elapsedMs, qint64 kb);

    qint64 firstMinuteKb() const { return firstMinuteKb_; }
    qint64 finalKb() const { return lastKb_; }
    qint64 peakKb() const { return peakKb_; }
    qint64 growthKb() const { return lastKb_ - firstMinuteKb_; }
    // False until a sample after the first minute exists.
    bool complete() const { return firstMinuteKb_ >= 0 && lastKb_ >= 0; }
    bool withinLimit() const { return complete() && growthKb() < AllowedGrowthKb; }

private:
    qint64 firstMinuteKb_ = -1;
    qint64 lastKb_ = -1;
    qint64 peakKb_ = -1;
};

} // namespace sonavek::soak
