#include "platform/audio/audio_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavek::audio {

namespace {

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

AudioFile::~AudioFile() {
    ::close(descriptor_);
}

std::ptrdiff_t AudioFile::read(void* buffer, std::size_t bytes) {
    if (cancelled_.load(std::memory_order_relaxed))
        return -1;
    ssize_t done;
    do {
        done = ::read(descriptor_, buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

std::int64_t AudioFile::seek(std::int64_t offset, int whence) {
    return ::lseek(descriptor_, static_cast<off_t>(offset), whence);
}

} // namespace sonavek::audio
