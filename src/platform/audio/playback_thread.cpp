#include "platform/audio/playback_thread.h"

#include "platform/audio/mpeg_decoder.h"

#include <QLoggingCategory>
#include <algorithm>
#include <span>

namespace sonavek::audio {

namespace {

Q_LOGGING_CATEGORY(lcAudio, "sonavek.audio", QtWarningMsg)

// Each write fills what the output asks for, up to this much (half a second of 48 kHz stereo).
constexpr std::size_t kBufferBytes = 96 * 1024;

// A file that follows on is held back once the one before it has been heard to its end: if
// the owner has not started it within this time (on the output's clock), it is cut off there.
// The owner starts it from its event loop right away, a few milliseconds later at most.
constexpr std::chrono::milliseconds kClaimWindow{250};

// The first write of a file starts its sound, so it is kept short, yet long enough to carry
// the sound while this thread waits for the processor on a busy machine: 200 ms decode in
// about a millisecond.
std::size_t firstWriteBytes(const PcmFormat& format) {
    return static_cast<std::size_t>(format.rate) * format.frameBytes() / 5; // 200 ms
}

// A stream is opened in stereo at CD rate or above, whatever the first file's own format, so
// that any MPEG audio file after it (mono or stereo, 8 to 48 kHz) can be converted into it and
// follow without opening another: on a sink with a deep buffer a new stream is heard only a
// second or more after the one before ran out.
constexpr int kLowestStreamRate = 44100;
constexpr int kStreamChannels = 2;

PcmFormat streamFormatFor(const PcmFormat& own) {
    return {std::max(own.rate, kLowestStreamRate), kStreamChannels};
}

// Whether a file of format `own` may be converted into a stream of format `stream`: never
// more channels into fewer, nor a rate far above the stream's (only what lies above hearing
// is lost, 48 kHz into 44.1 kHz).
bool convertibleInto(const PcmFormat& own, const PcmFormat& stream) {
    return own.channels <= stream.channels &&
           std::int64_t(own.rate) * 10 <= std::int64_t(stream.rate) * 11;
}

// Converts the decoder's samples into `into` where they may be; else they stay its own.
void convertWhereFit(MpegDecoder& decoder, const PcmFormat& into) {
    if (convertibleInto(decoder.format(), into))
        decoder.convertInto(into);
}

// Rounded down: looking once more beats reporting an end late.
std::chrono::microseconds durationOf(std::int64_t frames, int rate) {
    return std::chrono::microseconds(frames * 1'000'000 / rate);
}

} // namespace

class Playback {
public:
    Playback(quint64 generation, QString path, std::unique_ptr<MpegDecoder> decoder)
        : generation(generation), path(std::move(path)), decoder(std::move(decoder)) {}

    bool decoded() const { return endFrame.has_value(); }

    quint64 generation; // 0 for a follower the owner has not started yet
    const QString path;
    std::unique_ptr<MpegDecoder> decoder; // dropped once decoded to the end
    bool started = false;                 // some of its audio has been written
    bool endingSoonSent = false;
    // Once decoded: the output's frame where its audio ends.
    std::optional<std::int64_t> endFrame;
};

PlaybackThread::PlaybackThread(Listener listener, const AudioOutputFactory& makeOutput)
    : listener_(std::move(listener)), output_(makeOutput([this] { onOutputEvent(); })),
      buffer_(kBufferBytes), thread_([this] { run(); }) {}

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
        nextQueued_.reset(); // asked for before this start: used up by it
        cutRequested_ = cutRequested_ || cut;
        paused_ = false;
        // Whatever is being read now is not wanted any more. Without a cut the follower may
        // be being read, and it may be the file asked for.
        if (cut)
            cancelled_ = true;
    }
    wakeUp_.notify_one();
}

void PlaybackThread::queueNext(const QStringList& paths) {
    {
        std::lock_guard lock(mutex_);
        nextQueued_ = paths;
    }
    wakeUp_.notify_one();
}

void PlaybackThread::stop() {
    {
        std::lock_guard lock(mutex_);
        nextPlay_.reset();
        nextQueued_.reset();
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

// On the output's own thread, or the test's.
void PlaybackThread::onOutputEvent() {
    {
        std::lock_guard lock(mutex_);
        outputEvent_ = true;
    }
    wakeUp_.notify_one();
}

void PlaybackThread::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (cutRequested_) {
            cutRequested_ = false;
            cancelled_ = false;
            lock.unlock();
            cut();
            lock.lock();
            continue;
        }
        if (nextPlay_) {
            const Request request = std::move(*nextPlay_);
            nextPlay_.reset();
            lock.unlock();
            start(request);
            lock.lock();
            continue;
        }
        if (nextQueued_) {
            const QStringList paths = std::move(*nextQueued_);
            nextQueued_.reset();
            lock.unlock();
            queue(paths);
            lock.lock();
            continue;
        }
        const bool paused = paused_;
        outputEvent_ = false;
        lock.unlock();
        const Next next = step(paused);
        lock.lock();
        const auto ready = [&] {
            return quit_ || cutRequested_ || nextPlay_ || nextQueued_ || outputEvent_ ||
                   paused_ != paused;
        };
        if (next.now || ready())
            continue;
        output_->waiting();
        if (next.until && output_->clockRunsByItself())
            wakeUp_.wait_until(lock, *next.until, ready);
        else
            wakeUp_.wait(lock, ready);
    }
    lock.unlock();
    head_.reset();
    follower_.reset();
    output_.reset(); // closing the stream silences it
}

// Drops every playback and what the output still holds of them.
void PlaybackThread::cut() {
    head_.reset();
    follower_.reset();
    followerPaths_.clear();
    claimBy_.reset();
    silence();
}

void PlaybackThread::silence() {
    estimate_.reset();
    if (!output_->isOpen())
        return;
    output_->flush();
    output_->setCorked(true);
    rested_ = true;
}

// Everything written has been heard: the server may let the device rest.
void PlaybackThread::rest() {
    estimate_.reset();
    if (output_->isOpen() && !rested_)
        output_->setCorked(true);
    rested_ = true;
}

void PlaybackThread::start(const Request& request) {
    followerPaths_.clear();
    if (!head_ && follower_ && follower_->path == request.path) {
        // Already playing on from the previous file: it goes on as this playback.
        follower_->generation = request.generation;
        head_ = std::move(follower_);
        claimBy_.reset();
        return;
    }
    QString reason;
    std::unique_ptr<MpegDecoder> decoder = MpegDecoder::open(request.path, cancelled_, &reason);
    if (!decoder) {
        qCInfo(lcAudio) << "Cannot play" << request.path << reason;
        // The owner passes over entries that cannot be opened on its way to the follower,
        // which the player passed over too: it plays on, held a while longer.
        if (!head_ && follower_) {
            if (claimBy_)
                claimBy_ = output_->now() + kClaimWindow;
        } else {
            cutAll();
        }
        listener_.ended(request.generation);
        return;
    }
    // Anything still queued for the output is not wanted: a follower of another path, or
    // (were the owner to start without replacing) a head.
    cutAll();
    convertWhereFit(*decoder, streamFormatFor(decoder->format()));
    head_ = std::make_unique<Playback>(request.generation, request.path, std::move(decoder));
}

// Drops the head and the follower, silencing what of them is still queued for the output.
void PlaybackThread::cutAll() {
    if (head_ || (follower_ && follower_->started))
        silence();
    head_.reset();
    follower_.reset();
    claimBy_.reset();
}

void PlaybackThread::queue(const QStringList& paths) {
    if (follower_) {
        // Once some of it has been written it stays; a later start of another path cuts it.
        if (paths.contains(follower_->path) || follower_->started)
            return;
        follower_.reset();
    }
    followerPaths_ = paths;
    if (head_ && head_->decoded())
        openFollower();
}

void PlaybackThread::openFollower() {
    const QStringList paths = std::move(followerPaths_);
    followerPaths_.clear();
    QString path;
    QString reason;
    std::unique_ptr<MpegDecoder> decoder;
    for (const QString& candidate : paths) {
        decoder = MpegDecoder::open(candidate, cancelled_, &reason);
        if (decoder) {
            path = candidate;
            break;
        }
        // Its own start, if it comes, reports this the usual way.
        qCInfo(lcAudio) << "Cannot queue" << candidate << reason;
    }
    if (!decoder)
        return;
    // A file of another rate or channel count is converted to the stream's, so it follows
    // without a gap too: opening the output anew would first wait for the end to be heard.
    if (output_->isOpen())
        convertWhereFit(*decoder, output_->format());
    follower_ = std::make_unique<Playback>(0, path, std::move(decoder));
}

PlaybackThread::Next PlaybackThread::step(bool paused) {
    const Clock::time_point now = output_->now();
    output_->update();
    std::string reason;
    if (output_->hasFailed(&reason)) {
        qCWarning(lcAudio) << reason.c_str();
        output_->disconnect(); // the next playback connects afresh
        failPlayback(reason);
        return {};
    }
    if (paused) {
        if (output_->isOpen())
            output_->setCorked(true);
        estimate_.reset(); // the output's clock stands still for us until resumed
        return {};
    }
    if (output_->isOpen() && !rested_)
        output_->setCorked(false);
    if (head_ && head_->decoded() && !head_->endingSoonSent) {
        head_->endingSoonSent = true;
        listener_.endingSoon(head_->generation);
    }
    if (head_ && !head_->decoded())
        return feed(*head_, now);
    if (follower_ && mayFeedFollower()) {
        const Next next = feed(*follower_, now);
        if (next.now)
            return next;
    }
    if (head_)
        return finishHead(now);
    if (follower_)
        return holdFollower(now);
    return {};
}

// Decodes the next stretch of the playback into the output.
PlaybackThread::Next PlaybackThread::feed(Playback& playback, Clock::time_point now) {
    const PcmFormat format = playback.decoder->format();
    if (!output_->isOpen() || output_->format() != format) {
        // Audio of the old format still queued is heard to its end first; closing the stream
        // earlier would cut it off.
        Next next;
        if (output_->isOpen() && !rested_ && !heard(written_, now, &next))
            return next;
        return Next{reopenOutput(playback), std::nullopt};
    }
    output_->setCorked(false);
    std::size_t wanted = std::min(output_->writableBytes(), buffer_.size());
    if (!playback.started)
        wanted = std::min(wanted, firstWriteBytes(format));
    const MpegDecoder::Chunk chunk = playback.decoder->decode(std::span(buffer_).first(wanted));
    if (chunk.bytes > 0) {
        output_->write(buffer_.data(), chunk.bytes);
        written_ += static_cast<std::int64_t>(chunk.bytes / format.frameBytes());
        playback.started = true;
        rested_ = false;
    }
    if (chunk.formatChanged && playback.started) {
        // What was written in the old format is all of it: even when it is shorter than the
        // start threshold it must play before the stream is opened anew.
        output_->playOut();
    }
    if (chunk.ended) {
        playback.endFrame = written_;
        playback.decoder.reset();
        output_->playOut(); // a file shorter than the start threshold plays too
        if (&playback == head_.get() && !followerPaths_.isEmpty())
            openFollower();
        return Next{true, std::nullopt};
    }
    // On while there is room; with less than a frame, wait until the output asks for more.
    return Next{chunk.bytes > 0 || chunk.formatChanged, std::nullopt};
}

bool PlaybackThread::reopenOutput(const Playback& playback) {
    estimate_.reset();
    written_ = 0;
    rested_ = true;
    std::string reason;
    if (!output_->open(playback.decoder->format(), &reason)) {
        qCWarning(lcAudio) << reason.c_str();
        failPlayback(reason);
        return false;
    }
    return true;
}

// A follower is decoded into the stream while the head still plays; once the head has been
// heard to its end, only the owner's start lets it go on.
bool PlaybackThread::mayFeedFollower() const {
    return head_ && !follower_->decoded() && output_->isOpen() &&
           output_->format() == follower_->decoder->format();
}

// The head has been decoded: it ends when its last frame has been heard.
PlaybackThread::Next PlaybackThread::finishHead(Clock::time_point now) {
    Next next;
    if (!heard(*head_->endFrame, now, &next))
        return next;
    listener_.ended(head_->generation);
    head_.reset();
    if (follower_ && follower_->started)
        claimBy_ = now + kClaimWindow;
    else
        rest();
    return Next{true, std::nullopt};
}

// The follower plays past the head's end, waiting for the owner to start it.
PlaybackThread::Next PlaybackThread::holdFollower(Clock::time_point now) {
    if (!follower_->started)
        return {}; // nothing of it is heard: it waits for its start as long as it takes
    if (claimBy_ && now < *claimBy_)
        return Next{false, claimBy_};
    qCInfo(lcAudio) << "Not started in time:" << follower_->path;
    follower_.reset();
    silence();
    return {};
}

// Whether the output has played everything up to its frame `frame`. If not, next says when to
// look again: asking the output is a round trip to a server, so not before the frame before
// the last should have been heard (the one being played counts as left). A server may go on
// counting a few frames (its resampler's) that never leave once the stream has run dry: what
// stays put while two frames' time passes has been played.
bool PlaybackThread::heard(std::int64_t frame, Clock::time_point now, Next* next) {
    const bool sameTarget = estimate_ && estimate_->frame == frame;
    if (sameTarget && now < estimate_->at) {
        next->until = estimate_->at;
        return false;
    }
    const int rate = output_->format().rate;
    const std::int64_t left = output_->unplayedFrames() - (written_ - frame);
    const bool stuck =
        sameTarget && left >= estimate_->left && now - estimate_->lookedAt >= durationOf(2, rate);
    if (left <= 0 || stuck) {
        estimate_.reset();
        return true;
    }
    if (!sameTarget || left < estimate_->left)
        estimate_ = Estimate{frame, left, now, now};
    estimate_->at = now + durationOf(left - 1, rate);
    next->until = estimate_->at;
    return false;
}

// The output is gone: the running playback ends with the reason, anything queued is dropped.
void PlaybackThread::failPlayback(const std::string& reason) {
    rested_ = true;
    estimate_.reset();
    claimBy_.reset();
    written_ = 0;
    follower_.reset();
    followerPaths_.clear();
    if (head_) {
        listener_.outputFailed(head_->generation, QString::fromStdString(reason));
        head_.reset();
    }
}

} // namespace sonavek::audio
