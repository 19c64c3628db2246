#include "platform/audio/audio_file.h"

#include <algorithm>
#include <cstring>

namespace sonavek::audio {

// Small reads come out of a block read ahead; a read as large as a block goes straight to the
// system. Opening, reading and seeking are each system's own (audio_file_<system>.cpp).
std::ptrdiff_t AudioFile::read(void* buffer, std::size_t bytes) {
    if (cancelled_.load(std::memory_order_relaxed))
        return -1;
    if (blockStart_ == blockEnd_) {
        if (bytes >= block_.size())
            return readDirect(buffer, bytes);
        const std::ptrdiff_t got = readDirect(block_.data(), block_.size());
        if (got <= 0)
            return got;
        blockStart_ = 0;
        blockEnd_ = static_cast<std::size_t>(got);
    }
    const std::size_t count = std::min(bytes, blockEnd_ - blockStart_);
    std::memcpy(buffer, block_.data() + blockStart_, count);
    blockStart_ += count;
    return static_cast<std::ptrdiff_t>(count);
}

} // namespace sonavek::audio
