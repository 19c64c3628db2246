#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sonavek::audio {

class Playback;
class PulseOutput;

// The decoder thread: decodes one file at a time and keeps the output's buffer full. Calls
// return at once; the thread carries them out in order. Each playback carries a generation
// number, so the owner can tell a report about a replaced playback from a current one.
class PlaybackThread {
public:
    // Called on the decoder thread.
    struct Listener {
        // The playback has handed all its audio to the output (which still plays it), or
        // its file could not be played at all.
        std::function<void(quint64 generation)> ended;
        // The playback stopped because there is no audio output; the reason is for the user.
        std::function<void(quint64 generation, const QString& reason)> outputFailed;
    };

    explicit PlaybackThread(Listener listener);
    // Stops the thread and silences the output, reporting nothing.
    ~PlaybackThread();
    PlaybackThread(const PlaybackThread&) = delete;
    PlaybackThread& operator=(const PlaybackThread&) = delete;

    // Plays path, unpaused. With cut, whatever the output still holds is dropped first (the
    // previous playback is being replaced); without, path follows it without a gap.
    void play(quint64 generation, const QString& path, bool cut);
    // Drops the playback and silences the output.
    void stop();
    void setPaused(bool paused);

private:
    struct Request {
        quint64 generation = 0;
        QString path;
    };
    using Clock = std::chrono::steady_clock;
    // After a step: go on at once, or wait for a request or an output event, at most until
    // `until`.
    struct Next {
        bool now = false;
        std::optional<Clock::time_point> until;
    };

    void run();
    void silence();
    void begin(const Request& request);
    Next advance(bool paused);
    Next playOutTail(bool paused);
    Next reopenOutput(Playback& playback, bool paused);
    void onOutputEvent();

    Listener listener_;

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    // Requests, guarded by mutex_.
    std::optional<Request> nextPlay_;
    bool cutRequested_ = false;
    bool paused_ = false;
    bool quit_ = false;
    bool outputEvent_ = false;
    // Set with every cut, so a file read in progress gives up; reset when taken.
    std::atomic<bool> cancelled_{false};

    // The decoder thread's own.
    std::unique_ptr<PulseOutput> output_;
    std::unique_ptr<Playback> current_;
    std::vector<std::byte> buffer_;
    // The output holds nothing more to play and is corked.
    bool rested_ = true;
    // When the last file's audio will have been heard, once it has all left the queue.
    std::optional<Clock::time_point> restAt_;

    std::thread thread_; // last: starts once everything above exists
};

} // namespace sonavek::audio
