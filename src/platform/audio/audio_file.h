#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonavek::audio {

// A file opened for decoding. Only non-empty regular files open, and opening never waits:
// a FIFO or a device named like a song would otherwise block until someone writes to it.
// Reads give up once `cancelled` is set, so a stop never waits for a slow disk. The decoder
// asks for a few bytes at a time; reading ahead in blocks saves a system call for each.
class AudioFile {
public:
    // Null, with the reason in *reason, when path cannot be played from.
    static std::unique_ptr<AudioFile> open(const QString& path, const std::atomic<bool>& cancelled,
                                           QString* reason);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Like POSIX read() and lseek(): bytes read (0 at the end), or -1 on error or when
    // cancelled; the new offset, or -1.
    std::ptrdiff_t read(void* buffer, std::size_t bytes);
    std::int64_t seek(std::int64_t offset, int whence);

private:
    // The system's handle of the open file: a descriptor, or a Windows HANDLE.
    using Handle = std::intptr_t;

    AudioFile(Handle handle, const std::atomic<bool>& cancelled);
    // The system's own read and seek, past the block.
    std::ptrdiff_t readDirect(void* buffer, std::size_t bytes);
    std::int64_t seekDirect(std::int64_t offset, int whence);

    Handle handle_;
    const std::atomic<bool>& cancelled_;
    std::vector<char> block_;
    std::size_t blockStart_ = 0; // the next byte to hand out
    std::size_t blockEnd_ = 0;
};

} // namespace sonavek::audio
