#pragma once

#include "recording.h"

#include <QString>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace sonavek::test {

// Records what a sink of the test desktop's sound server plays, from its monitor, with parec
// (44.1 kHz mono, 10 ms fragments unless told otherwise). Sample times come from when parec
// delivered them: the earliest delivery relative to the sample count pins the recording to the
// steady clock.
class SinkRecorder {
public:
    using Clock = Recording::Clock;
    static constexpr int kRate = 44100;

    // What start() does to the sink's volume first.
    enum class Volume {
        SetFull, // full volume, unmuted: other tests change it
        AsItIs,  // leave it to the program under test, which may have muted it
    };

    // sink: a sink of the test desktop ("speakers" is its default).
    // fragment: how much parec asks for at a time. A short one makes the sink keep its own
    // buffer short too; a long one lets it run with a deep buffer, as a sound card's often
    // does when nothing asks for less. Then sample times are only good to about a fragment.
    explicit SinkRecorder(QString sink = QStringLiteral("speakers"),
                          Volume volume = Volume::SetFull,
                          std::chrono::milliseconds fragment = std::chrono::milliseconds(10));
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // Sets the sink's volume as asked, starts recording and waits until sound flows. False with a
    // reason when it could not.
    bool start(QString* error);
    // Runs the event loop until the recording reaches time; false if it did not in time.
    bool recordUntil(Clock::time_point time,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void stop();
    // What was recorded so far.
    Recording recording() const;
    // What was recorded from a moment on: a copy of only that much, for looking again and
    // again while the recording goes on.
    Recording recordingSince(Clock::time_point since) const;

private:
    void readAll();

    QString sink_;
    Volume volume_;
    std::chrono::milliseconds fragment_;
    int pid_ = -1;
    int pipe_ = -1;
    std::thread reader_;

    mutable std::mutex mutex_;
    std::vector<float> samples_;
    Clock::time_point start_ = Clock::time_point::max();
};

} // namespace sonavek::test
