#include "platform/audio/playback_thread.h"

#include "platform/audio/mpeg_decoder.h"
#include "platform/audio/pulse_output.h"

#include <QLoggingCategory>
#include <algorithm>
#include <span>

namespace sonavek::audio {

namespace {

Q_LOGGING_CATEGORY(lcAudio, "sonavek.audio", QtWarningMsg)

// Each write fills what the output asks for, up to this much (half a second of 48 kHz stereo).
constexpr std::size_t kBufferBytes = 96 * 1024;

// The first write of a file is small, so its sound starts before the rest is decoded.
std::size_t firstWriteBytes(const PcmFormat& format) {
    return static_cast<std::size_t>(format.rate) * format.frameBytes() / 25; // 40 ms
}

} // namespace

class Playback {
public:
    Playback(quint64 generation, std::unique_ptr<MpegDecoder> decoder)
        : generation(generation), decoder(std::move(decoder)) {}

    const quint64 generation;
    const std::unique_ptr<MpegDecoder> decoder;
    bool started = false;
    // While the output still plays audio of another format: when that will have been heard.
    std::optional<std::chrono::steady_clock::time_point> drainedAt;
};

PlaybackThread::PlaybackThread(Listener listener)
    : listener_(std::move(listener)), buffer_(kBufferBytes), thread_([this] { run(); }) {}

PlaybackThread::~PlaybackThread() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        cancelled_ = true;
    }
    wakeUp_.notify_one();
    thread_.join();
}

void PlaybackThread::play(quint64 generation, const QString& path, bool cut) {
    {
        std::lock_guard lock(mutex_);
        nextPlay_ = Request{generation, path};
        cutRequested_ = cutRequested_ || cut;
        paused_ = false;
        cancelled_ = true; // whatever is being read now is not wanted any more
    }
    wakeUp_.notify_one();
}

void PlaybackThread::stop() {
    {
        std::lock_guard lock(mutex_);
        nextPlay_.reset();
        cutRequested_ = true;
        paused_ = false;
        cancelled_ = true;
    }
    wakeUp_.notify_one();
}

void PlaybackThread::setPaused(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    wakeUp_.notify_one();
}

// On libpulse's thread.
void PlaybackThread::onOutputEvent() {
    {
        std::lock_guard lock(mutex_);
        outputEvent_ = true;
    }
    wakeUp_.notify_one();
}

void PlaybackThread::run() {
    output_ = std::make_unique<PulseOutput>([this] { onOutputEvent(); });
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (cutRequested_) {
            cutRequested_ = false;
            cancelled_ = false;
            lock.unlock();
            current_.reset();
            silence();
            lock.lock();
            continue;
        }
        if (nextPlay_) {
            const Request request = std::move(*nextPlay_);
            nextPlay_.reset();
            cancelled_ = false;
            lock.unlock();
            begin(request);
            lock.lock();
            continue;
        }
        const bool paused = paused_;
        outputEvent_ = false;
        lock.unlock();
        const Next next = advance(paused);
        lock.lock();
        if (next.now)
            continue;
        const auto ready = [&] {
            return quit_ || cutRequested_ || nextPlay_ || outputEvent_ || paused_ != paused;
        };
        if (next.until)
            wakeUp_.wait_until(lock, *next.until, ready);
        else
            wakeUp_.wait(lock, ready);
    }
    lock.unlock();
    current_.reset();
    output_.reset(); // disconnecting the stream silences it
}

void PlaybackThread::silence() {
    restAt_.reset();
    if (!output_->isOpen())
        return;
    output_->flush();
    output_->setCorked(true);
    rested_ = true;
}

void PlaybackThread::begin(const Request& request) {
    current_.reset();
    QString reason;
    std::unique_ptr<MpegDecoder> decoder = MpegDecoder::open(request.path, cancelled_, &reason);
    if (!decoder) {
        qCInfo(lcAudio) << "Cannot play" << request.path << reason;
        listener_.ended(request.generation);
        return;
    }
    current_ = std::make_unique<Playback>(request.generation, std::move(decoder));
    restAt_.reset();
    output_->takeUnderflow();
}

PlaybackThread::Next PlaybackThread::advance(bool paused) {
    QString reason;
    if (output_->hasFailed(&reason)) {
        qCWarning(lcAudio) << reason;
        output_->disconnect(); // the next playback connects afresh
        rested_ = true;
        restAt_.reset();
        if (current_) {
            listener_.outputFailed(current_->generation, reason);
            current_.reset();
        }
        return {};
    }
    if (!current_)
        return playOutTail(paused);

    Playback& playback = *current_;
    const PcmFormat format = playback.decoder->format();
    if (!output_->isOpen() || output_->format() != format) {
        const Next next = reopenOutput(playback, paused);
        if (!current_ || !output_->isOpen() || output_->format() != format)
            return next;
    }
    output_->setCorked(paused);
    if (paused)
        return {}; // until resumed

    std::size_t wanted = std::min(output_->writableBytes(), buffer_.size());
    if (!playback.started)
        wanted = std::min(wanted, firstWriteBytes(format));
    const MpegDecoder::Chunk chunk = playback.decoder->decode(std::span(buffer_).first(wanted));
    if (chunk.bytes > 0) {
        output_->write(buffer_.data(), chunk.bytes);
        playback.started = true;
        rested_ = false;
    }
    if (chunk.ended) {
        // Reported now, while the output still plays the end: the next file can follow
        // straight on in the same stream.
        output_->playOut();
        listener_.ended(playback.generation);
        current_.reset();
        return {};
    }
    // On while there is room; with less than a frame, wait until the output asks for more.
    return Next{chunk.bytes > 0 || chunk.formatChanged, std::nullopt};
}

// Nothing is being decoded. The output plays out what it holds, then is corked so the
// server can let the device rest.
PlaybackThread::Next PlaybackThread::playOutTail(bool paused) {
    if (!output_->isOpen() || rested_)
        return {};
    output_->setCorked(paused);
    if (paused)
        return {};
    if (output_->takeUnderflow())
        restAt_ = Clock::now() + output_->unplayed(); // the device may still hold some
    if (!restAt_)
        return {};
    if (Clock::now() < *restAt_)
        return Next{false, restAt_};
    output_->setCorked(true);
    rested_ = true;
    restAt_.reset();
    return {};
}

// Opens the output in the playback's format. Audio of the old format still queued is heard
// to its end first; closing the stream earlier would cut it off.
PlaybackThread::Next PlaybackThread::reopenOutput(Playback& playback, bool paused) {
    if (output_->isOpen() && !rested_) {
        output_->setCorked(paused);
        if (paused) {
            playback.drainedAt.reset();
            return {};
        }
        if (!playback.drainedAt)
            playback.drainedAt = Clock::now() + output_->unplayed();
        if (Clock::now() < *playback.drainedAt)
            return Next{false, playback.drainedAt};
    }
    playback.drainedAt.reset();
    QString reason;
    if (!output_->open(playback.decoder->format(), &reason)) {
        qCWarning(lcAudio) << reason;
        rested_ = true;
        listener_.outputFailed(playback.generation, reason);
        current_.reset();
        return {};
    }
    rested_ = true;
    return Next{true, std::nullopt};
}

} // namespace sonavek::audio
