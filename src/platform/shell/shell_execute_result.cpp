#include "platform/shell/shell_execute_result.h"

namespace sonavek {

LaunchOutcome launchOutcomeOfShellExecute(std::intptr_t code) {
    if (code > 32)
        return LaunchOutcome::Started;
    switch (code) {
    case 2: // ERROR_FILE_NOT_FOUND, SE_ERR_FNF
        return LaunchOutcome::FileNotFound;
    case 3: // ERROR_PATH_NOT_FOUND, SE_ERR_PNF
        return LaunchOutcome::PathNotFound;
    case 31: // SE_ERR_NOASSOC
        return LaunchOutcome::NoHandler;
    case 11: // ERROR_BAD_FORMAT
        return LaunchOutcome::BadAddress;
    default: // out of memory, access denied, the handler's DDE conversation failed, ...
        return LaunchOutcome::HandlerFailed;
    }
}

} // namespace sonavek
