#pragma once

#include <QObject>
#include <QString>

namespace sonavek {

// Plays one audio file at a time on a thread of its own.
//
// Contract, which the play-list sequencer depends on:
//  1. threadEnded() is emitted exactly once for every playback that ends, whether it
//     reached the end of its file or was stopped with stop().
//  2. threadEnded() is always queued to the thread that owns the player (the UI thread)
//     and never emitted from inside a call into the player: the one caused by stop()
//     arrives after the caller has returned to the event loop.
//  3. load() and start() while a file plays replace that playback; the replaced playback
//     emits no threadEnded().
// A file that cannot be played emits threadEnded() at once (queued), so the list moves on.
// A stop() while nothing plays emits nothing. pauseToggle() while nothing plays does nothing.
class Player : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares path for start().
    virtual void load(const QString& path) = 0;
    virtual void start() = 0;
    virtual void pauseToggle() = 0;
    virtual void stop() = 0;

signals:
    void threadEnded();
    // No audio output could be opened; the reason is fit to show the user.
    void outputUnavailable(const QString& reason);
};

} // namespace sonavek
