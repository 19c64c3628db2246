/*
 * Records a sink's monitor by running parec as a child whose standard output is a pipe, which a
 * reader thread drains into mono samples under a mutex. start() must come first: it sets the
 * volume, spawns parec, starts the thread and waits until a tenth of a second has arrived. The
 * reader keeps start_, the earliest time consistent with every delivery, which recordUntil,
 * recording and recordingSince use to place samples on the steady clock. stop() ends parec, then
 * the thread, then the pipe.
 */
#include "sink_recorder.h"

#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp takes the environment explicitly; passing environ keeps PULSE_SERVER and the like
// for parec.
extern char** environ;

namespace sonavek::test {

namespace {

bool pactl(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("pactl"), arguments) == 0;
}

} // namespace

SinkRecorder::SinkRecorder(QString sink, Volume volume, std::chrono::milliseconds fragment)
    : sink_(std::move(sink)), volume_(volume), fragment_(fragment) {}

SinkRecorder::~SinkRecorder() {
    stop();
}

bool SinkRecorder::start(QString* error) {
    if (volume_ == Volume::SetFull &&
        (!pactl({"set-sink-volume", sink_, "100%"}) || !pactl({"set-sink-mute", sink_, "0"}))) {
        *error = QStringLiteral("pactl could not set up the sink %1").arg(sink_);
        return false;
    }
    int fds[2];
    // Both ends are close-on-exec; the dup2 onto standard output is the only pipe end parec keeps.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    const QByteArray device = "--device=" + sink_.toUtf8() + ".monitor";
    const QByteArray latency = "--latency-msec=" + QByteArray::number(qint64(fragment_.count()));
    // Stereo 16-bit at 44100, matching kRate and the four-byte frames readAll decodes.
    const char* argv[] = {"parec",        device.constData(),  "--format=s16le", "--rate=44100",
                          "--channels=2", latency.constData(), "--raw",          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const int spawned =
        posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        pid_ = -1;
        *error = QStringLiteral("parec did not start: %1").arg(qt_error_string(spawned));
        return false;
    }
    pipe_ = fds[0];
    reader_ = std::thread([this] { readAll(); });
    // A few deliveries in, the clock estimate is good and the recording surely runs.
    const bool flowing = QTest::qWaitFor(
        [this] {
            std::lock_guard lock(mutex_);
            // kRate / 10 is 4410 frames, 100 ms of sound.
            return samples_.size() >= kRate / 10;
        },
        5000);
    if (!flowing)
        *error = QStringLiteral("parec recorded nothing from %1.monitor").arg(sink_);
    return flowing;
}

// Both channels are recorded and mixed here, the same way for every sound server: servers
// mix down to one channel each in their own way (PulseAudio averages, PipeWire does not).
void SinkRecorder::readAll() {
    constexpr std::size_t kFrameBytes = 4; // two 16-bit samples
    char buffer[8192];
    std::size_t carried = 0; // the start of a frame split across reads
    for (;;) {
        const ssize_t got = ::read(pipe_, buffer + carried, sizeof buffer - carried);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        const Clock::time_point now = Clock::now();
        const std::size_t bytes = carried + static_cast<std::size_t>(got);
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i + kFrameBytes <= bytes; i += kFrameBytes) {
            qint16 left;
            qint16 right;
            std::memcpy(&left, buffer + i, 2);
            std::memcpy(&right, buffer + i + 2, 2);
            samples_.push_back((float(left) + float(right)) / 2 / 32768.0f);
        }
        // A partial frame is moved to the front for the next read: 10 bytes make two frames and
        // carry 2.
        carried = bytes % kFrameBytes;
        std::memmove(buffer, buffer + bytes - carried, carried);
        const auto duration = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(samples_.size()) / kRate));
        // Each delivery gives now minus the length of everything so far; the minimum is kept,
        // since a late delivery only pushes the estimate later. 4410 samples at 1.0 s give 0.9 s.
        start_ = std::min(start_, now - duration);
    }
}

// The recording reaches start_ plus its length in seconds; while it is empty start_ is still its
// maximum, so it is never taken as reached.
bool SinkRecorder::recordUntil(Clock::time_point time, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex_);
            return !samples_.empty() &&
                   start_ + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(double(samples_.size()) / kRate)) >=
                       time;
        },
        static_cast<int>(timeout.count()));
}

void SinkRecorder::stop() {
    // parec is reaped before the join so the reader's read ends, and pipe_ closes only after the
    // reader has stopped using it.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (reader_.joinable())
        reader_.join();
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
}

Recording SinkRecorder::recording() const {
    std::lock_guard lock(mutex_);
    return Recording{kRate, samples_, start_};
}

Recording SinkRecorder::recordingSince(Clock::time_point since) const {
    std::lock_guard lock(mutex_);
    const Recording all{kRate, {}, start_};
    // The chosen frame is clamped into the samples, and the copy's start is that frame's time, so
    // both recordings give the same time to a sample.
    const auto first = static_cast<std::size_t>(
        std::clamp<qint64>(all.frameAt(since), 0, static_cast<qint64>(samples_.size())));
    return Recording{
        kRate,
        std::vector<float>(samples_.begin() + static_cast<std::ptrdiff_t>(first), samples_.end()),
        all.timeAt(static_cast<qint64>(first))};
}

} // namespace sonavek::test
