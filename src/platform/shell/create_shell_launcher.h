#pragma once

#include "services/shell_launcher.h"

#include <memory>

namespace sonavek {

// The launcher that hands addresses to this desktop's handlers.
std::unique_ptr<ShellLauncher> createShellLauncher();

} // namespace sonavek
