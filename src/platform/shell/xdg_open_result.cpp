#include "platform/shell/xdg_open_result.h"

#include "services/shell_launcher.h"

namespace sonavek {

namespace {
// Classic codes for failures the interface has no name for.
constexpr int badFormat = 11;     // the address was not accepted
constexpr int handlerFailed = 29; // the handler was found but failed
} // namespace

int shellResultOf(const XdgOpenOutcome& outcome) {
    struct ExitCode {
        int xdgOpen;
        int shellResult;
    };
    static constexpr ExitCode exitCodes[] = {
        {0, ShellResult::Success},
        {1, badFormat}, // syntax error
        {2, ShellResult::FileNotFound},
        {3, ShellResult::NoAssociation}, // no tool for it
        {4, handlerFailed},              // the action failed
    };

    switch (outcome.ending) {
    case XdgOpenOutcome::Ending::StillRunning:
        // xdg-open stays while some handlers run: the handler has started.
        return ShellResult::Success;
    case XdgOpenOutcome::Ending::FailedToStart:
        // Without xdg-open the desktop has no way to open any address.
        return ShellResult::NoAssociation;
    case XdgOpenOutcome::Ending::Crashed:
        return handlerFailed;
    case XdgOpenOutcome::Ending::Exited:
        break;
    }
    for (const ExitCode& code : exitCodes) {
        if (code.xdgOpen == outcome.exitCode)
            return code.shellResult;
    }
    return handlerFailed;
}

} // namespace sonavek
