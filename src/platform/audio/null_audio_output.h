#pragma once

#include "platform/audio/audio_output.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sonavek::audio {

// An output that plays into memory by a clock that moves only when told: the real decoder and
// playback thread run against it with no sound server, in tests, fuzzers and soak runs. It
// keeps every byte written, stream by stream, and which of them were heard.
//
// Frames are heard only while the clock is moved, at the stream's rate, and only while the
// stream is uncorked, has started (at the start threshold or playOut(), and again after
// running dry) and holds audio. Each move wakes the playback thread; advance() returns once
// the thread has done all the move allows and waits again, so by then the owner's event
// queue holds every report the move caused. The thread's now() and waiting() calls are what
// tell that it has caught up.
class NullAudioOutput : public AudioOutput {
public:
    struct Options {
        // How much the stream holds before it counts as full.
        std::chrono::milliseconds buffer{500};
        // Playing starts once this much is written.
        std::chrono::milliseconds startThreshold{20};
        // open() fails, as with no sound server to be had.
        bool failToOpen = false;
    };

    // From one open() to its close: what was written to it and what of that was heard.
    struct Stream {
        PcmFormat format;
        std::vector<std::byte> written;   // every byte, flushed ones included
        std::vector<std::byte> heard;     // the bytes played, in order
        std::vector<std::size_t> flushes; // how much had been written at each flush
        std::size_t unplayedAtClose = 0;  // bytes written but not heard when it closed
        bool closed = false;
    };

    NullAudioOutput(std::function<void()> wake, Options options);
    explicit NullAudioOutput(std::function<void()> wake) : NullAudioOutput(std::move(wake), {}) {}
    NullAudioOutput(const NullAudioOutput&) = delete;
    NullAudioOutput& operator=(const NullAudioOutput&) = delete;

    bool open(const PcmFormat& format, std::string* reason) override;
    void close() override;
    bool isOpen() const override;
    PcmFormat format() const override;
    bool hasFailed(std::string* reason) const override;
    void disconnect() override;
    std::size_t writableBytes() const override;
    void write(const std::byte* data, std::size_t bytes) override;
    void flush() override;
    void setCorked(bool corked) override;
    void playOut() override;
    std::int64_t unplayedFrames() override;
    Clock::time_point now() const override;
    bool clockRunsByItself() const override { return false; }
    void waiting() override;

    // The test's side, from any thread. Each waits at most `timeout` for the playback thread
    // and says whether it caught up.
    //
    // Moves the clock on.
    bool advance(std::chrono::microseconds by,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the thread has carried out everything asked of it so far.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return advance(std::chrono::microseconds{0}, timeout);
    }
    // The stream breaks, as when the server goes away. Once the thread has disconnected, the
    // output opens again (unless told to fail that too).
    void failNow(const std::string& reason);
    void setFailToOpen(bool fail);

    std::chrono::microseconds elapsed() const;
    std::vector<Stream> streams() const;
    bool isCorked() const;

private:
    std::size_t bufferedBytes() const;
    void play(std::chrono::microseconds by);
    void closeLocked();

    const std::function<void()> wake_;
    const Options options_;

    mutable std::mutex mutex_;
    std::condition_variable caughtUp_;
    std::vector<Stream> streams_; // the last one is the open stream while open_
    bool open_ = false;
    bool corked_ = false;
    bool started_ = false;
    bool failToOpen_ = false;
    bool failed_ = false;
    std::string failure_;
    std::size_t playedBytes_ = 0; // of the open stream's written bytes, heard or flushed
    std::int64_t credit_ = 0;     // microseconds times frames per second, short of a frame
    std::chrono::microseconds elapsed_{0};
    // Clock moves made, the last the thread saw in now(), the last it finished with.
    std::uint64_t moves_ = 0;
    mutable std::uint64_t seen_ = 0;
    std::uint64_t done_ = 0;
};

} // namespace sonavek::audio
