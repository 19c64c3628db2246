#pragma once

#include "platform/audio/audio_output.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sonavek::audio {

class Playback;

// The decoder thread: decodes one file at a time into the output, keeps the output's buffer
// full, and tells when the file's last sample has been heard. A file queued to follow is
// decoded into the same stream straight after it, so it starts without a gap; it goes on as
// the next playback when the owner starts it, and is cut off where it stands when no start
// comes soon after the first file was heard to its end.
//
// Calls return at once; the thread carries them out in order. Each playback carries a
// generation number, so the owner can tell a report about a replaced playback from a current
// one.
class PlaybackThread {
public:
    // Called on the decoder thread.
    struct Listener {
        // The playback's file has been decoded to its end: only what the output holds is left.
        std::function<void(quint64 generation)> endingSoon;
        // The playback's last sample has been heard, or its file could not be played at all.
        std::function<void(quint64 generation)> ended;
        // The playback stopped because there is no audio output; the reason is for the user.
        std::function<void(quint64 generation, const QString& reason)> outputFailed;
    };

    PlaybackThread(Listener listener, const AudioOutputFactory& makeOutput);
    // Stops the thread and silences the output, reporting nothing.
    ~PlaybackThread();
    PlaybackThread(const PlaybackThread&) = delete;
    PlaybackThread& operator=(const PlaybackThread&) = delete;

    // Plays path, unpaused. With cut, whatever the output still holds is dropped first (the
    // previous playback is being replaced). Without, the previous playback has ended: when path
    // is the file queued to follow it, that file, already playing, goes on as this playback.
    void play(quint64 generation, const QString& path, bool cut);
    // The first of paths that opens is to follow the running playback without a gap. The
    // next play() uses them up.
    void queueNext(const QStringList& paths);
    // Drops the playback and the file queued after it, and silences the output.
    void stop();
    void setPaused(bool paused);

private:
    struct Request {
        quint64 generation = 0;
        QString path;
    };
    using Clock = AudioOutput::Clock;
    // After a step: go on at once, or wait for a request or an output event, and at most until
    // `until` on a clock that runs by itself.
    struct Next {
        bool now = false;
        std::optional<Clock::time_point> until;
    };
    // How far the output was from having played up to `frame`: `left` frames when last seen
    // moving, at lookedAt; the next look is due at `at`.
    struct Estimate {
        std::int64_t frame = 0;
        std::int64_t left = 0;
        Clock::time_point lookedAt;
        Clock::time_point at;
    };

    void run();
    void cut();
    void silence();
    void rest();
    void start(const Request& request);
    void cutAll();
    void queue(const QStringList& paths);
    void openFollower();
    Next step(bool paused);
    Next feed(Playback& playback, Clock::time_point now);
    bool reopenOutput(const Playback& playback);
    Next finishHead(Clock::time_point now);
    Next holdFollower(Clock::time_point now);
    bool mayFeedFollower() const;
    bool heard(std::int64_t frame, Clock::time_point now, Next* next);
    void failPlayback(const std::string& reason);
    void onOutputEvent();

    Listener listener_;

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    // Requests, guarded by mutex_.
    std::optional<Request> nextPlay_;
    std::optional<QStringList> nextQueued_;
    bool cutRequested_ = false;
    bool paused_ = false;
    bool quit_ = false;
    bool outputEvent_ = false;
    // Set with every cut, so a file read in progress gives up; reset when taken.
    std::atomic<bool> cancelled_{false};

    // The decoder thread's own (made before it starts).
    std::unique_ptr<AudioOutput> output_;
    // The owner's running playback, and the file queued to follow it once opened: until the
    // owner starts it, its generation is 0.
    std::unique_ptr<Playback> head_;
    std::unique_ptr<Playback> follower_;
    QStringList followerPaths_; // to try in turn once the head is decoded
    std::vector<std::byte> buffer_;
    std::int64_t written_ = 0; // frames written since the output was opened
    // The output holds nothing more to play and is corked.
    bool rested_ = true;
    std::optional<Estimate> estimate_;
    // A follower heard past the head's end is cut off if not started by then.
    std::optional<Clock::time_point> claimBy_;

    std::thread thread_; // last: starts once everything above exists
};

} // namespace sonavek::audio
