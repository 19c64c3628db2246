#pragma once

#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "platform/audio/mpg123_player.h"
#include "sink_recorder.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace sonavek::test {

// A player and a recording of the test desktop's sink.
class PlayerSession {
public:
    using Clock = SinkRecorder::Clock;

    // fragment: the recorder's (see SinkRecorder).
    explicit PlayerSession(std::chrono::milliseconds fragment = std::chrono::milliseconds(10))
        : recorder(QStringLiteral("speakers"), SinkRecorder::Volume::SetFull, fragment),
          ended(&player, &Player::threadEnded) {}

    bool startRecording(QString* error) { return recorder.start(error); }

    // Plays files one after another as the play list does: the rest are offered to follow when
    // the one before is ending soon, and started from that one's threadEnded(). Returns when the
    // last has ended and the output has played it out.
    bool playInOrder(const QStringList& files, int timeoutMs = 15000) {
        int next = 0;
        const auto startNext = [&] {
            if (next < files.size()) {
                player.load(files[next++]);
                player.start();
            }
        };
        const auto queueNext = [&] {
            if (next < files.size())
                player.queueNext(files.mid(next));
        };
        const QMetaObject::Connection chain =
            QObject::connect(&player, &Player::threadEnded, &player, startNext);
        const QMetaObject::Connection queue =
            QObject::connect(&player, &Player::endingSoon, &player, queueNext);
        const int endedBefore = int(ended.count());
        startNext();
        const bool done =
            QTest::qWaitFor([&] { return ended.count() - endedBefore >= files.size(); }, timeoutMs);
        QObject::disconnect(chain);
        QObject::disconnect(queue);
        return done && playedOut();
    }

    // Records until sound has been heard for `heard`: a test acts on what is surely playing,
    // however late a busy machine starts it.
    bool heardFor(std::chrono::milliseconds heard) {
        return QTest::qWaitFor(
            [&] {
                const Recording recording = recorder.recording();
                const qint64 first = firstSound(recording.samples);
                return first >= 0 && recording.seconds(lastSound(recording.samples) - first) >=
                                         std::chrono::duration<double>(heard).count();
            },
            EndPatience);
    }

    // Records until the output has surely played what it holds.
    bool playedOut() { return recorder.recordUntil(Clock::now() + std::chrono::milliseconds(800)); }

    Recording recording() const { return recorder.recording(); }

    SinkRecorder recorder;
    Mpg123Player player;
    QSignalSpy ended;
};

} // namespace sonavek::test
