/*
 * Plays 16-bit native-endian PCM through libpulse's threaded mainloop. connectServer creates the
 * mainloop and context, starts the loop's thread and waits for the context to become ready; open
 * then builds a playback stream on that context and waits for it too. While the loop runs, every
 * call on the context or stream holds the mainloop lock (MainloopLock), and blocking waits go
 * through waitUntil, which relies on the callbacks signalling the mainloop. Those callbacks run on
 * libpulse's thread and call wake_ when more audio is wanted or something failed; the owner then
 * polls writableBytes or hasFailed. disconnect tears down in order: stream, then loop thread, then
 * context and mainloop.
 */
#include "platform/audio/pulse_output.h"

#include <QCoreApplication>
#include <pulse/pulseaudio.h>
#include <utility>

namespace sonavek::audio {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Large, so the program and the server wake rarely; the server takes back what it handed the
// device when told to stop or pause, so this costs no reaction time.
constexpr milliseconds kBufferTarget{500};
// Playback starts as soon as this much is written.
constexpr milliseconds kStartThreshold{20};
// A server that takes longer than this to answer counts as gone.
constexpr pa_usec_t kServerTimeout = 5 * PA_USEC_PER_SEC;

// Holds the threaded mainloop's lock for its scope. Callers build it only once context_ or stream_
// exists, and either implies that mainloop_ exists.
class MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) {
        pa_threaded_mainloop_lock(mainloop_);
    }
    ~MainloopLock() { pa_threaded_mainloop_unlock(mainloop_); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* mainloop_;
};

std::string unavailable(const char* why) {
    return std::string("Sound cannot be played: no audio output could be opened (") + why + ").";
}

std::string lost(const char* why) {
    return std::string("Sound stopped: the connection to the audio output was lost (") + why + ").";
}

// For example, 500 ms at 44100 Hz stereo is 22050 frames of 4 bytes, so 88200 bytes; 20 ms gives
// 882 frames, so 3528 bytes.
uint32_t bytesFor(milliseconds duration, const pa_sample_spec& spec) {
    return static_cast<uint32_t>(
        pa_usec_to_bytes(static_cast<pa_usec_t>(microseconds(duration).count()), &spec));
}

// The operations passed here have no callback, so only the reference is dropped and nothing waits
// for the answer. A null from a failed request is skipped.
void unrefOperation(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// Made on the owner's thread, where the application's name may be read.
PulseOutput::PulseOutput(std::function<void()> wake)
    : wake_(std::move(wake)), clientName_(QCoreApplication::applicationName().toStdString()) {
    // libpulse shows this name to the user as the stream's client.
    if (clientName_.empty())
        clientName_ = "Sonavek";
}

// disconnect stops the loop thread and clears the callbacks, so none of them can reach this object
// once it is gone.
PulseOutput::~PulseOutput() {
    disconnect();
}

// Waits, with the mainloop locked, for done() or the server timeout. libpulse signals the
// mainloop from every state and operation callback used here.
template <typename Done> bool PulseOutput::waitUntil(Done done) {
    // The timer lives in this frame; its event is freed before the function returns, so its
    // callback cannot touch it afterwards.
    struct Timer {
        pa_threaded_mainloop* mainloop;
        bool expired = false;
    } timer{mainloop_};
    pa_time_event* event = pa_context_rttime_new(
        context_, pa_rtclock_now() + kServerTimeout,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* timer = static_cast<Timer*>(data);
            timer->expired = true;
            pa_threaded_mainloop_signal(timer->mainloop, 0);
        },
        &timer);
    // The caller holds the lock; pa_threaded_mainloop_wait releases it while sleeping and takes it
    // back. A signal from an unrelated callback only leads to another check.
    while (!done() && !timer.expired)
        pa_threaded_mainloop_wait(mainloop_);
    if (event)
        pa_threaded_mainloop_get_api(mainloop_)->time_free(event);
    // done() is checked again, so a result that arrives together with the timeout still counts as
    // success.
    return done();
}

bool PulseOutput::connectServer(std::string* reason) {
    // A context that is still ready is reused. Anything else, such as a failed context, is torn
    // down and built anew.
    if (context_) {
        MainloopLock lock(mainloop_);
        if (pa_context_get_state(context_) == PA_CONTEXT_READY)
            return true;
    }
    disconnect();

    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) {
        *reason = unavailable("the sound library could not start");
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), clientName_.c_str());
    if (!context_) {
        *reason = unavailable("the sound library could not start");
        disconnect();
        return false;
    }
    // The callback is set before connecting, so the state changes that waitUntil below waits for
    // are never missed.
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // Connecting before the loop runs needs no lock; the loop then finishes the handshake.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
        pa_threaded_mainloop_start(mainloop_) < 0) {
        *reason = unavailable(pa_strerror(pa_context_errno(context_)));
        disconnect();
        return false;
    }
    bool ready = false;
    {
        MainloopLock lock(mainloop_);
        // The wait ends at READY, or as soon as the context has failed or terminated.
        waitUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        const pa_context_state_t state = pa_context_get_state(context_);
        ready = state == PA_CONTEXT_READY;
        // A state that is still good here means the timeout ran out; otherwise the context's own
        // error is reported.
        if (!ready)
            *reason =
                unavailable(PA_CONTEXT_IS_GOOD(state) ? "the sound server did not answer"
                                                      : pa_strerror(pa_context_errno(context_)));
    }
    // Outside the lock: disconnect stops the loop's thread, which must not be done while holding
    // its lock.
    if (!ready)
        disconnect();
    return ready;
}

// Calling this again does nothing, since every pointer is nulled once released.
void PulseOutput::disconnect() {
    close();
    if (!mainloop_)
        return;
    // With the loop stopped nothing runs concurrently, and no callback may reach us.
    pa_threaded_mainloop_stop(mainloop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_free(mainloop_);
    mainloop_ = nullptr;
}

bool PulseOutput::open(const PcmFormat& format, std::string* reason) {
    // A stream already open is replaced; the server connection is kept when it is still ready.
    close();
    if (!connectServer(reason))
        return false;

    bool ready = false;
    {
        MainloopLock lock(mainloop_);
        // A zero channel count or a rate outside libpulse's range fails here, before any stream
        // exists, so the early returns leave nothing to release.
        const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(format.rate),
                                  static_cast<uint8_t>(format.channels)};
        if (!pa_sample_spec_valid(&spec)) {
            *reason = unavailable("the sound has a format the output does not take");
            return false;
        }
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
        stream_ = pa_stream_new_with_proplist(context_, "Music", &spec, nullptr, properties);
        pa_proplist_free(properties);
        if (!stream_) {
            *reason = unavailable(pa_strerror(pa_context_errno(context_)));
            return false;
        }
        // Set before connecting, so the change to READY signals the wait below.
        pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::onWritable, this);

        pa_buffer_attr buffer{};
        // A value of -1 lets the server choose. Playback waits until prebuf bytes are queued, and
        // the server keeps about tlength queued.
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength = bytesFor(kBufferTarget, spec);
        buffer.prebuf = bytesFor(kStartThreshold, spec);
        buffer.minreq = static_cast<uint32_t>(-1);
        buffer.fragsize = static_cast<uint32_t>(-1);
        // No ADJUST_LATENCY: the server keeps the target in its queue and lets the device
        // buffer nearly as much again, so both wake about twice a second.
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) == 0) {
            waitUntil([this] {
                const pa_stream_state_t state = pa_stream_get_state(stream_);
                return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
            });
        }
        // A failed connect call skips the wait, and its stream is not READY either.
        ready = pa_stream_get_state(stream_) == PA_STREAM_READY;
        if (!ready)
            *reason = unavailable(pa_strerror(pa_context_errno(context_)));
    }
    if (!ready) {
        // The half-made stream is released, so isOpen() stays false.
        close();
        return false;
    }
    // format_ is set only on success; a new stream starts uncorked.
    format_ = format;
    corked_ = false;
    return true;
}

void PulseOutput::close() {
    if (!stream_)
        return;
    {
        MainloopLock lock(mainloop_);
        // The callbacks are cleared first, so libpulse's thread cannot call into this object for a
        // stream that is being dropped.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    format_ = {};
    corked_ = false;
}

bool PulseOutput::hasFailed(std::string* reason) const {
    // Without a context nothing has failed, and reason is left as it was.
    if (!context_)
        return false;
    MainloopLock lock(mainloop_);
    // A failed or terminated context counts as failure, and so does a failed or terminated stream.
    const bool failed = !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                        (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)));
    if (failed)
        *reason = lost(pa_strerror(pa_context_errno(context_)));
    return failed;
}

std::size_t PulseOutput::writableBytes() const {
    if (!stream_)
        return 0;
    MainloopLock lock(mainloop_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY)
        return 0;
    const std::size_t bytes = pa_stream_writable_size(stream_);
    // libpulse returns (size_t)-1 on error, which reads here as no room.
    return bytes == static_cast<std::size_t>(-1) ? 0 : bytes;
}

void PulseOutput::write(const std::byte* data, std::size_t bytes) {
    if (!stream_ || bytes == 0)
        return;
    MainloopLock lock(mainloop_);
    // With no free callback, libpulse copies the data, so the caller's buffer may be reused at
    // once. Offset 0, relative: appended after what was written before.
    pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseOutput::flush() {
    if (!stream_)
        return;
    MainloopLock lock(mainloop_);
    // The server drops its queue, including what it had already handed to the device.
    unrefOperation(pa_stream_flush(stream_, nullptr, nullptr));
}

void PulseOutput::setCorked(bool corked) {
    // corked_ holds the state last asked for, so repeating it costs no request.
    if (!stream_ || corked == corked_)
        return;
    MainloopLock lock(mainloop_);
    unrefOperation(pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr));
    corked_ = corked;
}

void PulseOutput::playOut() {
    if (!stream_)
        return;
    MainloopLock lock(mainloop_);
    // Starts playback even when less than prebuf is queued, so a short last piece is heard.
    unrefOperation(pa_stream_trigger(stream_, nullptr, nullptr));
}

std::int64_t PulseOutput::unplayedFrames() {
    if (!stream_)
        return 0;
    MainloopLock lock(mainloop_);
    // Lives in this frame; the callback sets done and signals the waiting loop.
    struct Update {
        pa_threaded_mainloop* mainloop;
        bool done = false;
    } update{mainloop_};
    pa_operation* operation = pa_stream_update_timing_info(
        stream_,
        [](pa_stream*, int, void* data) {
            auto* update = static_cast<Update*>(data);
            update->done = true;
            pa_threaded_mainloop_signal(update->mainloop, 0);
        },
        &update);
    if (!operation)
        return 0;
    // A dying stream cancels the operation without calling back.
    waitUntil(
        [&] { return update.done || pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    if (!update.done)
        pa_operation_cancel(operation); // the callback must not reach `update` later
    pa_operation_unref(operation);
    pa_usec_t latency = 0;
    int negative = 0;
    // 0 means unknown: no fresh timing, no latency, or a negative one. For example, 250000 µs at
    // 48000 Hz gives 250000 × 48000 / 1000000 = 12000 frames.
    if (!update.done || pa_stream_get_latency(stream_, &latency, &negative) != 0 || negative)
        return 0;
    // The latency counts from now to when the last frame written is heard.
    return static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(format_.rate) /
                                     PA_USEC_PER_SEC);
}

// Runs on libpulse's thread with the lock held. The signal serves any waitUntil in progress; the
// owner is woken only for failures, which it then reads from hasFailed.
void PulseOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->mainloop_, 0);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        output->wake_();
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_threaded_mainloop_signal(output->mainloop_, 0);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        output->wake_();
}

// libpulse asks for more audio; the owner then learns how much from writableBytes.
void PulseOutput::onWritable(pa_stream*, std::size_t, void* self) {
    static_cast<PulseOutput*>(self)->wake_();
}

} // namespace sonavek::audio
