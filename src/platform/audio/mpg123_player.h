#pragma once

#include "platform/audio/audio_output.h"
#include "services/player.h"

#include <deque>
#include <memory>
#include <mutex>

namespace sonavek::audio {
class PlaybackThread;
}

namespace sonavek {

// Plays MP3 and MP2 files with libmpg123 on a decoder thread of its own, by default through
// the desktop's sound server. A file queued with queueNext() follows in the same stream, so
// files of the same rate and channels join without a gap.
class Mpg123Player : public Player {
    Q_OBJECT
public:
    explicit Mpg123Player(QObject* parent = nullptr);
    // Plays into the outputs makeOutput makes (a null output, in tests).
    explicit Mpg123Player(const audio::AudioOutputFactory& makeOutput, QObject* parent = nullptr);
    // Stops playing at once; emits nothing.
    ~Mpg123Player() override;

    void load(const QString& path) override;
    void start() override;
    void pauseToggle() override;
    void stop() override;
    void queueNext(const QStringList& paths) override;
    bool isPaused() const override { return paused_; }
    std::optional<qint64> lengthOf(const QString& path) const override;

private:
    struct Report {
        enum class Kind { EndingSoon, Ended, OutputFailed };
        Kind kind = Kind::Ended;
        quint64 generation = 0;
        QString reason;
    };
    // From the decoder thread: each report is handed over under a lock and delivered by its
    // own queued call, in order, even when a slot runs a nested event loop.
    void post(Report report);
    void deliverReport();
    void finishPlayback();
    bool isCurrent(quint64 generation) const { return playing_ && generation == generation_; }

    QString path_;
    // The last playback started; reports about older ones are stale.
    quint64 generation_ = 0;
    // The playback generation_ has not ended yet.
    bool playing_ = false;
    bool paused_ = false;

    std::mutex reportsMutex_;
    std::deque<Report> reports_;

    std::unique_ptr<audio::PlaybackThread> thread_; // last: reports may come once it exists
};

} // namespace sonavek
