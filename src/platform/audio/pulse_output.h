#pragma once

#include "platform/audio/pcm_format.h"

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace sonavek::audio {

// One playback stream on the desktop's sound server (PulseAudio, or PipeWire through its
// PulseAudio interface). The buffer is large, so the program and the server wake rarely,
// and playback starts as soon as the first few milliseconds are written. Stopping and
// pausing take effect at once: flush and cork make the server take back what it had
// already handed to the device.
//
// All calls come from one thread. libpulse runs a thread of its own, which calls `wake`
// whenever the stream may take more audio, has run dry, or has failed; `wake` must not call
// back into this object, and no lock `wake` takes may be held while calling it.
class PulseOutput {
public:
    explicit PulseOutput(std::function<void()> wake);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Opens a stream of format on the default sink, connecting to the server first when
    // needed. False, with a reason fit for the user, when there is no output to be had.
    bool open(const PcmFormat& format, QString* reason);
    // Closes the stream; the connection to the server stays for the next one.
    void close();
    bool isOpen() const { return stream_ != nullptr; }
    PcmFormat format() const { return format_; }
    // The server went away or dropped the stream; the reason is fit for the user.
    bool hasFailed(QString* reason) const;
    // Drops the stream and the connection; the next open() connects afresh.
    void disconnect();

    std::size_t writableBytes() const;
    void write(const std::byte* data, std::size_t bytes);
    // Drops everything written that has not been heard yet.
    void flush();
    void setCorked(bool corked);
    bool isCorked() const { return corked_; }
    // Starts playing even if less than the start threshold has been written (a short file).
    void playOut();
    // True once after the stream ran out of audio.
    bool takeUnderflow();
    // Time until everything written so far has been heard.
    std::chrono::microseconds unplayed();

private:
    bool connectServer(QString* reason);
    template <typename Done> bool waitUntil(Done done);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);

    std::function<void()> wake_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    PcmFormat format_;
    bool corked_ = false;
    bool underflow_ = false; // guarded by the mainloop lock
};

} // namespace sonavek::audio
