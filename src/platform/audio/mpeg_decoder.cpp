#include "platform/audio/mpeg_decoder.h"

#include "platform/audio/audio_file.h"

#include <algorithm>
#include <cstring>
#include <mpg123.h>
#include <mutex>

namespace sonavek::audio {

namespace {

// Bytes of junk to skip while looking for the next frame: enough to get past a damaged
// stretch in the middle of a file, small enough that a file of something else is given up
// on quickly.
constexpr long kResyncLimit = 256 * 1024;

bool initLibrary() {
    // Older libmpg123 versions build shared tables here and want one call before any use.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

mpg123_ssize_t readFile(void* file, void* buffer, size_t bytes) {
    return static_cast<AudioFile*>(file)->read(buffer, bytes);
}

off_t seekFile(void* file, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<AudioFile*>(file)->seek(offset, whence));
}

QString errorText(mpg123_handle* handle) {
    return QString::fromUtf8(mpg123_strerror(handle));
}

} // namespace

MpegDecoder::MpegDecoder(mpg123_handle* handle, std::unique_ptr<AudioFile> file)
    : handle_(handle), file_(std::move(file)) {}

MpegDecoder::~MpegDecoder() {
    mpg123_close(handle_);
    mpg123_delete(handle_);
}

std::unique_ptr<MpegDecoder> MpegDecoder::open(const QString& path,
                                               const std::atomic<bool>& cancelled, QString* reason,
                                               const PcmFormat& into) {
    if (!initLibrary()) {
        *reason = QStringLiteral("The MPEG audio decoder could not start.");
        return nullptr;
    }
    std::unique_ptr<AudioFile> file = AudioFile::open(path, cancelled, reason);
    if (!file)
        return nullptr;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        *reason = QString::fromUtf8(mpg123_plain_strerror(error));
        return nullptr;
    }
    AudioFile* io = file.get();
    std::unique_ptr<MpegDecoder> decoder(new MpegDecoder(handle, std::move(file)));

    // ID3v2 tags are skipped by seeking, not read: nothing here shows them, and a tag may
    // claim hundreds of megabytes (pictures, or junk), which the decoder would read whole
    // into memory before it plays or ends.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, kResyncLimit, 0.0);
    // Every rate the file may have, mono or stereo, always 16-bit: libmpg123's own resampling
    // drops and repeats samples, which is heard.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_replace_reader_handle(handle, &readFile, &seekFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, io) != MPG123_OK) {
        *reason = errorText(handle);
        return nullptr;
    }
    if (!decoder->readFormat(reason))
        return nullptr;
    if (into.isValid())
        decoder->convertInto(into);
    return decoder;
}

bool MpegDecoder::convertInto(const PcmFormat& into) {
    if (into == format())
        return true;
    std::unique_ptr<PcmConverter> converter = PcmConverter::make(format_, into);
    if (!converter)
        return false;
    into_ = into;
    converter_ = std::move(converter);
    return true;
}

bool MpegDecoder::readFormat(QString* reason) {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Finds the first frame, past any tags and junk.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) {
        *reason = errorText(handle_);
        return false;
    }
    format_ = PcmFormat{static_cast<int>(rate), channels};
    return format_.isValid();
}

std::optional<qint64> MpegDecoder::lengthMicroseconds() const {
    const off_t samples = mpg123_length(handle_);
    if (samples <= 0 || format_.rate <= 0)
        return std::nullopt;
    return qint64(samples) * 1000000 / format_.rate;
}

MpegDecoder::Chunk MpegDecoder::decode(std::span<std::byte> buffer) {
    return converter_ ? decodeConverted(buffer) : decodeOwn(buffer);
}

MpegDecoder::Chunk MpegDecoder::decodeConverted(std::span<std::byte> buffer) {
    // About 100 ms of the file's own samples at a time.
    constexpr std::size_t kOwnBytes = 16 * 1024;
    Chunk chunk;
    const std::size_t frame = into_.frameBytes();
    const std::size_t wanted = buffer.size() - buffer.size() % frame;
    while (chunk.bytes < wanted) {
        if (convertedTaken_ < converted_.size()) {
            const std::size_t take =
                std::min(wanted - chunk.bytes, converted_.size() - convertedTaken_);
            std::memcpy(buffer.data() + chunk.bytes, converted_.data() + convertedTaken_, take);
            chunk.bytes += take;
            convertedTaken_ += take;
            continue;
        }
        if (ownEnded_) {
            chunk.ended = true;
            break;
        }
        converted_.clear();
        convertedTaken_ = 0;
        own_.resize(kOwnBytes);
        const PcmFormat own = format_;
        const Chunk decoded = decodeOwn(own_);
        converter_->convert(own_.data(), decoded.bytes, converted_);
        ownEnded_ = decoded.ended;
        // A change of format inside the file is converted too, from then on.
        if (decoded.formatChanged && !decoded.ended && format_ != own) {
            std::unique_ptr<PcmConverter> next = PcmConverter::make(format_, into_);
            if (next)
                converter_ = std::move(next);
            else
                ownEnded_ = true; // the rest cannot join this stream
        }
    }
    return chunk;
}

MpegDecoder::Chunk MpegDecoder::decodeOwn(std::span<std::byte> buffer) {
    Chunk chunk;
    const std::size_t frame = format_.frameBytes();
    const std::size_t wanted = buffer.size() - buffer.size() % frame;
    while (chunk.bytes < wanted) {
        size_t done = 0;
        const int result =
            mpg123_read(handle_, reinterpret_cast<unsigned char*>(buffer.data() + chunk.bytes),
                        wanted - chunk.bytes, &done);
        chunk.bytes += done;
        if (result == MPG123_NEW_FORMAT) {
            QString ignored;
            chunk.formatChanged = true;
            chunk.ended = !readFormat(&ignored);
            break;
        }
        if (result != MPG123_OK) {
            // MPG123_DONE, or damage past what resyncing can skip: either way the file
            // plays what it could.
            chunk.ended = true;
            break;
        }
    }
    chunk.bytes -= chunk.bytes % frame;
    return chunk;
}

} // namespace sonavek::audio
