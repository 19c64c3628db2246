#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace sonavek {

// Plays one audio file at a time on a thread of its own.
//
// Contract, which the play-list sequencer depends on:
//  1. threadEnded() is emitted exactly once for every playback (every start()) that ends:
//     when its last sample has been heard, when it was stopped with stop(), when its file
//     cannot be played, or when the audio output failed (just after outputUnavailable()).
//  2. threadEnded() is always queued to the thread that owns the player (the UI thread)
//     and never emitted from inside a call into the player: the one caused by stop()
//     arrives after the caller has returned to the event loop.
//  3. load() and start() while a file plays replace that playback: what it still had to
//     play is cut off, and it emits nothing more.
//  4. endingSoon() is emitted (queued) at most once per playback, before its threadEnded(),
//     once its file has been decoded to the end and only the last moments already queued for
//     the output are left to play: the time to queueNext() the file that follows.
//  5. queueNext(paths) names the files the next start()s will most likely play, in order: the
//     player opens the first of them that it can, and decodes it straight after the running
//     playback, in the same stream. When the owner, told threadEnded(), at once calls
//     load(path) and start() for it, that file, already playing, goes on as the new playback:
//     no gap, no cut, no restart. The owner may first start the paths before it, which cannot
//     be opened: each fails the usual way (threadEnded()) and leaves the queued file playing.
//     A start() of another path that opens, or stop(), drops it and cuts off whatever of it
//     was already queued. Without any start() it is held back: cut off where it stands a
//     quarter of a second after the end (or after the last start() that failed). Paths that
//     cannot be opened are passed over without a word. A file of another rate or channel
//     count is converted to the running stream's and follows the same way: a stream is
//     opened in stereo at 44.1 kHz or above, so any MPEG audio file can follow in it. Only a
//     file whose format changes part-way may need the output opened anew (a gap).
//     queueNext() while nothing plays does nothing.
// A stop() while nothing plays emits nothing, but silences a queued file still sounding.
// pauseToggle() while nothing plays does nothing. A paused playback holds still, and its end
// comes that much later.
class Player : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares path for start().
    virtual void load(const QString& path) = 0;
    virtual void start() = 0;
    virtual void pauseToggle() = 0;
    virtual void stop() = 0;
    virtual void queueNext(const QStringList& paths) = 0;
    // Whether the running playback holds still after pauseToggle(). Every start() begins
    // unpaused; false while nothing plays.
    virtual bool isPaused() const = 0;
    // How long the file at path plays, in microseconds, as far as its headers tell without
    // decoding it all; none when they do not say or the file cannot be played.
    virtual std::optional<qint64> lengthOf(const QString& path) const = 0;

signals:
    void threadEnded();
    void endingSoon();
    // No audio output could be opened; the reason is fit to show the user.
    void outputUnavailable(const QString& reason);
};

} // namespace sonavek
