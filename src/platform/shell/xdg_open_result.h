#pragma once

#include "services/shell_launcher.h"

namespace sonavek {

// How a run of xdg-open ended, as far as the launcher waited for it.
struct XdgOpenOutcome {
    enum class Ending { Exited, FailedToStart, Crashed, StillRunning };
    Ending ending = Ending::Exited;
    int exitCode = 0; // when Exited
};

// What an outcome of xdg-open means for the address it was given.
LaunchOutcome launchOutcomeOf(const XdgOpenOutcome& outcome);

} // namespace sonavek
