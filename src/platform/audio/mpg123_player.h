#pragma once

#include "services/player.h"

#include <memory>

namespace sonavek::audio {
class PlaybackThread;
}

namespace sonavek {

// Plays MP3 and MP2 files with libmpg123 on a decoder thread of its own, through the
// desktop's sound server. Files of the same rate and channels follow one another without a
// gap when the next is started from threadEnded(), which comes once the last file's audio
// has been handed to the output, while its end still plays.
class Mpg123Player : public Player {
    Q_OBJECT
public:
    explicit Mpg123Player(QObject* parent = nullptr);
    // Stops playing at once; emits nothing.
    ~Mpg123Player() override;

    void load(const QString& path) override;
    void start() override;
    void pauseToggle() override;
    void stop() override;

private:
    void finishPlayback(quint64 generation);
    void failOutput(quint64 generation, const QString& reason);
    bool isCurrent(quint64 generation) const { return playing_ && generation == generation_; }

    QString path_;
    // The last playback started; reports about older ones are stale.
    quint64 generation_ = 0;
    // The playback generation_ has not ended yet.
    bool playing_ = false;
    bool paused_ = false;
    std::unique_ptr<audio::PlaybackThread> thread_;
};

} // namespace sonavek
