#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace sonavek::bench {

// Processor time in seconds, user and system together.
double processCpuSeconds(int pid);

// The test desktop's sound server, from the pid file in its runtime folder.
std::optional<int> soundServerPid();

struct ProcessRun {
    double measuredSeconds = 0;  // from the first reading to the program's end
    double ownCpuSeconds = 0;    // the program's own over that time
    double serverCpuSeconds = 0; // the sound server's over that time
    QString output;              // what it printed
    bool ok = false;
};

// Runs a player to its end and measures its processor time and the sound server's while it
// plays: from `settle` after its start, so the start-up of the process is left out, to its
// exit (read from /proc/<pid>/stat once it has exited, before it is reaped).
ProcessRun runMeasured(const QString& program, const QStringList& arguments,
                       std::chrono::milliseconds settle);

} // namespace sonavek::bench
