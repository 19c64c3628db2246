#pragma once

#include "platform/audio/pcm_format.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sonavek::audio {

// Where the playback thread sends decoded audio: a stream on the sound server, or a stand-in
// whose clock a test moves. One stream at a time, in one PcmFormat.
//
// All calls come from the playback thread. The output calls `wake` (from any thread) whenever
// that thread should look at it again: it may take more audio, it failed, or its clock moved.
// `wake` must not call back into the output, and no lock `wake` takes may be held while
// calling it.
//
// Each time the thread wakes it first calls update(), where the output acts on the system's
// news, and before it waits it calls waiting(), where the output arranges its next wake. The
// queries in between (hasFailed, writableBytes, ...) change nothing.
class AudioOutput {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~AudioOutput() = default;

    // Opens a stream of format, playing as soon as a little has been written. False, with a
    // reason fit for the user, when there is no output to be had.
    virtual bool open(const PcmFormat& format, std::string* reason) = 0;
    // Closes the stream, dropping what it still holds; a connection to a server stays.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual PcmFormat format() const = 0;
    // Acts on what befell the stream since the last look: a new default device, a stream the
    // system took away. Where it cannot recover, hasFailed() says so from now on.
    virtual void update() {}
    // The output broke (the server went away, the stream died); the reason is fit for the user.
    virtual bool hasFailed(std::string* reason) const = 0;
    // Drops the stream and any connection; the next open() starts afresh.
    virtual void disconnect() = 0;

    // How much the stream takes now without growing its queue past its target.
    virtual std::size_t writableBytes() const = 0;
    // Whole frames of format(), appended to what plays.
    virtual void write(const std::byte* data, std::size_t bytes) = 0;
    // Drops everything written that has not been heard yet.
    virtual void flush() = 0;
    // A corked stream holds still: nothing is heard and nothing is used up.
    virtual void setCorked(bool corked) = 0;
    // Starts playing even if less than the start threshold has been written (a short file).
    virtual void playOut() = 0;
    // Frames written that have not been heard yet, including what the device holds.
    virtual std::int64_t unplayedFrames() = 0;

    // The clock the output plays by: frames are heard at format().rate as it runs.
    virtual Clock::time_point now() const = 0;
    // A device's clock runs by itself, so the thread may sleep until a moment on it. A clock
    // that moves only when told wakes the thread each time instead, and the thread then waits
    // for that rather than for any real time.
    virtual bool clockRunsByItself() const = 0;
    // The thread has done all it can with the output as it is and now waits for a wake. Called
    // with the thread's own lock held: the output must not call `wake` from here.
    virtual void waiting() {}
};

// Makes the output a playback thread uses; `wake` is as described above.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(std::function<void()> wake)>;

} // namespace sonavek::audio
