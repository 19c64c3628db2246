#include "platform/audio/audio_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sonavek::audio {

namespace {

constexpr std::size_t blockBytes = 64 * 1024;

} // namespace

AudioFile::AudioFile(Handle handle, const std::atomic<bool>& cancelled)
    : handle_(handle), cancelled_(cancelled), block_(blockBytes) {}

// Small reads come out of a block read ahead; a read as large as a block goes straight to the
// system. Opening, closing, reading and seeking are each system's own (audio_file_<system>.cpp).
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

std::int64_t AudioFile::seek(std::int64_t offset, int whence) {
    // The system's file position is ahead of the reader by what is still in the block.
    if (whence == SEEK_CUR)
        offset -= static_cast<std::int64_t>(blockEnd_ - blockStart_);
    blockStart_ = blockEnd_ = 0;
    return seekDirect(offset, whence);
}

} // namespace sonavek::audio
