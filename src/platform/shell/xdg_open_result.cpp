#include "platform/shell/xdg_open_result.h"

namespace sonavek {

LaunchOutcome launchOutcomeOf(const XdgOpenOutcome& outcome) {
    switch (outcome.ending) {
    case XdgOpenOutcome::Ending::StillRunning:
        // xdg-open stays while some handlers run: the handler has started.
        return LaunchOutcome::Started;
    case XdgOpenOutcome::Ending::FailedToStart:
        // Without xdg-open the desktop has no way to open any address.
        return LaunchOutcome::NoHandler;
    case XdgOpenOutcome::Ending::Crashed:
        return LaunchOutcome::HandlerFailed;
    case XdgOpenOutcome::Ending::Exited:
        break;
    }
    // xdg-open's exit codes.
    switch (outcome.exitCode) {
    case 0:
        return LaunchOutcome::Started;
    case 1:
        return LaunchOutcome::BadAddress; // syntax error
    case 2:
        return LaunchOutcome::FileNotFound;
    case 3:
        return LaunchOutcome::NoHandler; // no tool for it
    default:
        return LaunchOutcome::HandlerFailed; // 4: the action failed
    }
}

} // namespace sonavek
