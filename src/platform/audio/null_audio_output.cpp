#include "platform/audio/null_audio_output.h"

#include <algorithm>

namespace sonavek::audio {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

// Whole frames in duration at format's rate, as bytes. For example, 100 ms at 44100 Hz is 100000 *
// 44100 / 1000000 = 4410 frames, which is 17640 bytes for 4-byte frames.
std::size_t bytesFor(std::chrono::milliseconds duration, const PcmFormat& format) {
    return static_cast<std::size_t>(
               std::chrono::duration_cast<std::chrono::microseconds>(duration).count() *
               format.rate / kMicrosecondsPerSecond) *
           format.frameBytes();
}

} // namespace

NullAudioOutput::NullAudioOutput(std::function<void()> wake, Options options)
    : wake_(std::move(wake)), options_(options), failToOpen_(options.failToOpen) {}

bool NullAudioOutput::open(const PcmFormat& format, std::string* reason) {
    std::lock_guard lock(mutex_);
    // A second open closes the stream before it, and that stream stays in streams_ as a record.
    closeLocked();
    if (failToOpen_ || failed_) {
        *reason = "Sound cannot be played: no audio output could be opened (the null output "
                  "was told to fail).";
        return false;
    }
    streams_.push_back(Stream{format, {}, {}, {}, 0, false});
    open_ = true;
    corked_ = false;
    started_ = false;
    // playedBytes_ and credit_ count within the newest stream only, so they restart with it.
    playedBytes_ = 0;
    credit_ = 0;
    return true;
}

void NullAudioOutput::close() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void NullAudioOutput::closeLocked() {
    if (!open_)
        return;
    // Records how much was still unheard at close, so tests can check what audio was dropped.
    streams_.back().unplayedAtClose = bufferedBytes();
    streams_.back().closed = true;
    open_ = false;
}

bool NullAudioOutput::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

PcmFormat NullAudioOutput::format() const {
    std::lock_guard lock(mutex_);
    return open_ ? streams_.back().format : PcmFormat{};
}

bool NullAudioOutput::hasFailed(std::string* reason) const {
    std::lock_guard lock(mutex_);
    if (failed_)
        *reason = failure_;
    return failed_;
}

void NullAudioOutput::disconnect() {
    std::lock_guard lock(mutex_);
    closeLocked();
    failed_ = false;
}

std::size_t NullAudioOutput::bufferedBytes() const {
    // Written but not yet heard in the open stream; flush() counts the bytes it drops as played.
    return open_ ? streams_.back().written.size() - playedBytes_ : 0;
}

std::size_t NullAudioOutput::writableBytes() const {
    std::lock_guard lock(mutex_);
    if (!open_ || failed_)
        return 0;
    const std::size_t capacity = bytesFor(options_.buffer, streams_.back().format);
    // The min keeps this from wrapping when more than the buffer option was written: capacity
    // 17640 with 20000 buffered gives 0.
    return capacity - std::min(capacity, bufferedBytes());
}

void NullAudioOutput::write(const std::byte* data, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (!open_ || failed_)
        return;
    Stream& stream = streams_.back();
    stream.written.insert(stream.written.end(), data, data + bytes);
    if (bufferedBytes() >= bytesFor(options_.startThreshold, stream.format))
        started_ = true;
}

void NullAudioOutput::flush() {
    std::lock_guard lock(mutex_);
    if (!open_)
        return;
    Stream& stream = streams_.back();
    stream.flushes.push_back(stream.written.size());
    playedBytes_ = stream.written.size();
    started_ = false;
    credit_ = 0;
}

void NullAudioOutput::setCorked(bool corked) {
    std::lock_guard lock(mutex_);
    if (open_)
        corked_ = corked;
}

bool NullAudioOutput::isCorked() const {
    std::lock_guard lock(mutex_);
    return corked_;
}

void NullAudioOutput::playOut() {
    std::lock_guard lock(mutex_);
    if (open_)
        started_ = true;
}

std::int64_t NullAudioOutput::unplayedFrames() {
    std::lock_guard lock(mutex_);
    return open_ ? static_cast<std::int64_t>(bufferedBytes() / streams_.back().format.frameBytes())
                 : 0;
}

AudioOutput::Clock::time_point NullAudioOutput::now() const {
    std::lock_guard lock(mutex_);
    // Marks the latest move as seen; waiting() later turns that into done_, which releases
    // advance().
    seen_ = moves_;
    return Clock::time_point(elapsed_);
}

void NullAudioOutput::waiting() {
    {
        std::lock_guard lock(mutex_);
        // Only a move whose now() was read before this wait counts as handled.
        done_ = seen_;
    }
    caughtUp_.notify_all();
}

// Time passes; while the stream plays, its frames are heard at its rate.
void NullAudioOutput::play(std::chrono::microseconds by) {
    elapsed_ += by;
    if (!open_ || corked_ || !started_ || failed_)
        return;
    Stream& stream = streams_.back();
    const std::size_t frameBytes = stream.format.frameBytes();
    // credit_ holds microseconds times rate, so fractions of a frame carry over: 10 us at 44100 Hz
    // adds 441000, which is no frame yet and is kept as credit.
    credit_ += by.count() * stream.format.rate;
    const auto due = static_cast<std::size_t>(credit_ / kMicrosecondsPerSecond);
    credit_ %= kMicrosecondsPerSecond;
    const std::size_t frames = std::min(due, bufferedBytes() / frameBytes);
    const auto from = stream.written.begin() + static_cast<std::ptrdiff_t>(playedBytes_);
    stream.heard.insert(stream.heard.end(), from,
                        from + static_cast<std::ptrdiff_t>(frames * frameBytes));
    playedBytes_ += frames * frameBytes;
    if (frames < due) { // ran dry: like a device, it waits for the start threshold again
        started_ = false;
        credit_ = 0;
    }
}

bool NullAudioOutput::advance(std::chrono::microseconds by, std::chrono::milliseconds timeout) {
    std::uint64_t move = 0;
    {
        std::lock_guard lock(mutex_);
        play(by);
        // moves_ numbers this advance; the wait below ends once done_ reaches that number.
        move = ++moves_;
    }
    wake_(); // outside the lock: the thread's wake takes its own, and that thread takes ours
    std::unique_lock lock(mutex_);
    // False when the thread did not come back to waiting() within timeout after seeing this move.
    return caughtUp_.wait_for(lock, timeout, [&] { return done_ >= move; });
}

void NullAudioOutput::failNow(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        failure_ = reason;
    }
    // Wakes the thread so that it looks at hasFailed() again.
    wake_();
}

void NullAudioOutput::setFailToOpen(bool fail) {
    std::lock_guard lock(mutex_);
    failToOpen_ = fail;
}

std::chrono::microseconds NullAudioOutput::elapsed() const {
    std::lock_guard lock(mutex_);
    return elapsed_;
}

std::vector<NullAudioOutput::Stream> NullAudioOutput::streams() const {
    std::lock_guard lock(mutex_);
    return streams_;
}

} // namespace sonavek::audio
