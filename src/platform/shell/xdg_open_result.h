#pragma once

namespace sonavek {

// How a run of xdg-open ended, as far as the launcher waited for it.
struct XdgOpenOutcome {
    enum class Ending { Exited, FailedToStart, Crashed, StillRunning };
    Ending ending = Ending::Exited;
    int exitCode = 0; // when Exited
};

// The shell result code (see platform/shell_launcher.h) an outcome of xdg-open stands for.
int shellResultOf(const XdgOpenOutcome& outcome);

} // namespace sonavek
