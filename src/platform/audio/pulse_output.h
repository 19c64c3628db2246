#pragma once

#include "platform/audio/audio_output.h"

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
// libpulse runs a thread of its own, which calls `wake` whenever the stream may take more
// audio or has failed.
class PulseOutput : public AudioOutput {
public:
    explicit PulseOutput(std::function<void()> wake);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects to the server first when needed.
    bool open(const PcmFormat& format, std::string* reason) override;
    void close() override;
    bool isOpen() const override { return stream_ != nullptr; }
    PcmFormat format() const override { return format_; }
    bool hasFailed(std::string* reason) const override;
    void disconnect() override;

    std::size_t writableBytes() const override;
    void write(const std::byte* data, std::size_t bytes) override;
    void flush() override;
    void setCorked(bool corked) override;
    void playOut() override;
    // Asks the server, so a round trip: called a few times per file, not per write.
    std::int64_t unplayedFrames() override;

    Clock::time_point now() const override { return Clock::now(); }
    bool clockRunsByItself() const override { return true; }

private:
    bool connectServer(std::string* reason);
    template <typename Done> bool waitUntil(Done done);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);

    std::function<void()> wake_;
    std::string clientName_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    PcmFormat format_;
    bool corked_ = false;
};

} // namespace sonavek::audio
