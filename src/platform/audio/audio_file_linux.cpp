#include "platform/audio/audio_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavek::audio {

std::unique_ptr<AudioFile> AudioFile::open(const QString& path, const std::atomic<bool>& cancelled,
                                           QString* reason) {
    const QByteArray native = path.toLocal8Bit();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Qt's text of the error, which is safe on the decoder thread as strerror() is not.
        *reason = qt_error_string(errno);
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
    ::close(static_cast<int>(handle_));
}

std::ptrdiff_t AudioFile::readDirect(void* buffer, std::size_t bytes) {
    ssize_t done;
    do {
        done = ::read(static_cast<int>(handle_), buffer, bytes);
    } while (done < 0 && errno == EINTR);
    return done;
}

std::int64_t AudioFile::seekDirect(std::int64_t offset, int whence) {
    return ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
}

} // namespace sonavek::audio
