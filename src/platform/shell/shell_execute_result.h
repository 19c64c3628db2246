#pragma once

#include "services/shell_launcher.h"

#include <cstdint>

namespace sonavek {

// What the shell's answer to opening an address means: above 32 a handler took it, at or below
// 32 an error code (SE_ERR_* and the file system's codes).
LaunchOutcome launchOutcomeOfShellExecute(std::intptr_t code);

} // namespace sonavek
