#include "platform/audio/audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavek::audio {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::unique_ptr<AudioFile> AudioFile::open(const QString& path, const std::atomic<bool>& cancelled,
                                           QString* reason) {
    const QByteArray native = path.toLocal8Bit();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *reason = systemError(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        *reason = S_ISREG(info.st_mode) ? QStringLiteral("The file is empty.")
                                        : QStringLiteral("Not a regular file.");
        ::close(descriptor);
        return nullptr;
    }
    // Regular files never block; plain reads keep the error handling simple.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<AudioFile>(new AudioFile(descriptor, cancelled));
}

AudioFile::AudioFile(Handle handle, const std::atomic<bool>& cancelled)
    : handle_(handle), cancelled_(cancelled), block_(kBlockBytes) {}

AudioFile::~AudioFile() {
    ::close(static_cast<int>(handle_));
}

std::ptrdiff_t AudioFile::readDirect(void* buffer, std::size_t bytes) {
    ssize_t done;
    do {
        done = ::read(static_cast<int>(handle_), buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

std::int64_t AudioFile::seek(std::int64_t offset, int whence) {
    // The descriptor is ahead of the reader by what is still in the block.
    if (whence == SEEK_CUR)
        offset -= static_cast<std::int64_t>(blockEnd_ - blockStart_);
    blockStart_ = blockEnd_ = 0;
    return ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
}

} // namespace sonavek::audio
