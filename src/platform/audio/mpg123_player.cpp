#include "platform/audio/mpg123_player.h"

#include "platform/audio/playback_thread.h"

namespace sonavek {

Mpg123Player::Mpg123Player(QObject* parent) : Player(parent) {
    // The decoder thread's reports reach this object's thread through its event queue, and
    // are dropped with the object.
    thread_ = std::make_unique<audio::PlaybackThread>(audio::PlaybackThread::Listener{
        .ended =
            [this](quint64 generation) {
                QMetaObject::invokeMethod(
                    this, [this, generation] { finishPlayback(generation); }, Qt::QueuedConnection);
            },
        .outputFailed =
            [this](quint64 generation, const QString& reason) {
                QMetaObject::invokeMethod(
                    this, [this, generation, reason] { failOutput(generation, reason); },
                    Qt::QueuedConnection);
            },
    });
}

Mpg123Player::~Mpg123Player() {
    thread_.reset(); // joins: no report is posted after this
}

void Mpg123Player::load(const QString& path) {
    path_ = path;
}

void Mpg123Player::start() {
    const bool replacing = playing_;
    ++generation_;
    playing_ = true;
    paused_ = false;
    thread_->play(generation_, path_, replacing);
}

void Mpg123Player::pauseToggle() {
    if (!playing_)
        return;
    paused_ = !paused_;
    thread_->setPaused(paused_);
}

void Mpg123Player::stop() {
    // Even with nothing playing, the end of the last file may still sound: silence it.
    thread_->stop();
    if (!playing_)
        return;
    playing_ = false;
    paused_ = false;
    QMetaObject::invokeMethod(this, &Mpg123Player::threadEnded, Qt::QueuedConnection);
}

void Mpg123Player::finishPlayback(quint64 generation) {
    if (!isCurrent(generation))
        return; // replaced or stopped meanwhile
    playing_ = false;
    paused_ = false;
    emit threadEnded();
}

void Mpg123Player::failOutput(quint64 generation, const QString& reason) {
    if (!isCurrent(generation))
        return;
    playing_ = false;
    paused_ = false;
    emit outputUnavailable(reason);
    emit threadEnded();
}

} // namespace sonavek
