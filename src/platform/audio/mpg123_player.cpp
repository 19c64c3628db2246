/*
 * Plays files for the UI thread on a PlaybackThread and turns that thread's callbacks into Player
 * signals. Each start() bumps a generation number that the thread tags its callbacks with. The
 * callbacks, on the decoder thread, queue a Report under reportsMutex_ and post a queued call to
 * deliverReport(). That call pops one report on this object's thread and drops it unless its
 * generation is still the current, playing one. An end or an output failure clears the playing
 * state before emitting, and stop() clears it itself and emits threadEnded through the event loop.
 */
#include "platform/audio/mpg123_player.h"

#include "platform/audio/create_audio_output.h"
#include "platform/audio/mpeg_decoder.h"
#include "platform/audio/playback_thread.h"

namespace sonavek {

Mpg123Player::Mpg123Player(QObject* parent) : Mpg123Player(&audio::createAudioOutput, parent) {}

Mpg123Player::Mpg123Player(const audio::AudioOutputFactory& makeOutput, QObject* parent)
    : Player(parent) {
    using Kind = Report::Kind;
    thread_ = std::make_unique<audio::PlaybackThread>(
        audio::PlaybackThread::Listener{
            .endingSoon =
                [this](quint64 generation) {
                    post({Kind::EndingSoon, generation, {}});
                },
            .ended =
                [this](quint64 generation) {
                    post({Kind::Ended, generation, {}});
                },
            .outputFailed =
                [this](quint64 generation, const QString& reason) {
                    post({Kind::OutputFailed, generation, reason});
                },
        },
        makeOutput);
}

Mpg123Player::~Mpg123Player() {
    thread_.reset(); // joins: no report is posted after this, and queued calls die with us
}

void Mpg123Player::load(const QString& path) {
    path_ = path;
}

void Mpg123Player::start() {
    const bool replacing = playing_;
    // Reports tagged with the previous generation now fail isCurrent() and are dropped when they
    // are delivered.
    ++generation_;
    playing_ = true;
    paused_ = false;
    // replacing is true when an earlier start had neither ended nor been stopped.
    thread_->play(generation_, path_, replacing);
}

void Mpg123Player::pauseToggle() {
    if (!playing_)
        return;
    paused_ = !paused_;
    thread_->setPaused(paused_);
}

void Mpg123Player::stop() {
    // Even with nothing playing, a queued file may already sound: silence it.
    thread_->stop();
    if (!playing_)
        return;
    finishPlayback();
    // Queued rather than emitted here, so threadEnded reaches listeners after stop() returns, as
    // the thread's own end would.
    QMetaObject::invokeMethod(this, &Mpg123Player::threadEnded, Qt::QueuedConnection);
}

void Mpg123Player::queueNext(const QStringList& paths) {
    if (playing_ && !paths.isEmpty())
        thread_->queueNext(paths);
}

std::optional<qint64> Mpg123Player::lengthOf(const QString& path) const {
    // The flag is never set, so this probe cannot be cancelled.
    const std::atomic<bool> notCancelled = false;
    QString reason;
    const std::unique_ptr<audio::MpegDecoder> decoder =
        audio::MpegDecoder::open(path, notCancelled, &reason);
    return decoder ? decoder->lengthMicroseconds() : std::nullopt;
}

void Mpg123Player::finishPlayback() {
    playing_ = false;
    paused_ = false;
}

void Mpg123Player::post(Report report) {
    {
        std::lock_guard lock(reportsMutex_);
        reports_.push_back(std::move(report));
    }
    // The call carries nothing: the report goes through the lock above.
    QMetaObject::invokeMethod(
        this, [this] { deliverReport(); }, Qt::QueuedConnection);
}

void Mpg123Player::deliverReport() {
    Report report;
    {
        std::lock_guard lock(reportsMutex_);
        if (reports_.empty())
            return;
        report = std::move(reports_.front());
        reports_.pop_front();
    }
    if (!isCurrent(report.generation))
        return; // replaced or stopped meanwhile
    switch (report.kind) {
    case Report::Kind::EndingSoon:
        emit endingSoon();
        break;
    case Report::Kind::Ended:
        // Playback state is cleared before the signal, so a slot that calls start() sees nothing
        // playing and passes replacing as false.
        finishPlayback();
        emit threadEnded();
        break;
    case Report::Kind::OutputFailed:
        finishPlayback();
        emit outputUnavailable(report.reason);
        emit threadEnded();
        break;
    }
}

} // namespace sonavek
