#pragma once

#include "sink_recorder.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sonavek::bench {

// Figures read from what the test desktop's sink played, recorded from its monitor by
// `recorder` (which must be running). Times are in milliseconds. The recorder delivers in
// 10 ms fragments, so each time may be off by about that much, to the late side.

// From start() to the first audible sample, once per trial. freshPlayer: a new player (so a
// new connection and stream) for every start; otherwise one player, stopped in between.
std::vector<double> startLatencies(test::SinkRecorder& recorder, const QString& file, int trials,
                                   bool freshPlayer);

// A new player started `trials` times, each heard for its first second: the longest silence
// after the first audible sample, once per trial. A start that underruns shows as tens of
// milliseconds or more; a tone played on unbroken shows as well under one.
std::vector<double> silencesAfterStart(test::SinkRecorder& recorder, const QString& file,
                                       int trials);

// From stop() (or pauseToggle(), with pause) to the last audible sample, once per trial.
std::vector<double> silenceLatencies(test::SinkRecorder& recorder, const QString& file, int trials,
                                     bool pause);

// Two files played one after the other, as the play list does, compared with decoding both
// sample-exactly and joining them.
struct Junction {
    bool measured = false;
    double playedGapMs = 0;       // between the end of the first file's sound and the second's
    double referenceGapMs = 0;    // the same in the sample-exact join
    double largestDifference = 0; // around the junction, played against joined, in 16-bit units
};
Junction measureJunction(test::SinkRecorder& recorder, const QString& first, const QString& second);

// Files of distinct tones played one after another as the play list does: the silence between
// each tone and the next, as the recording holds it (empty when the tones were not all heard).
std::vector<double> silencesBetween(test::SinkRecorder& recorder, const QStringList& files);

} // namespace sonavek::bench
