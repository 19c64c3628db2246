#pragma once

#include "services/system_info_launcher.h"

#include <memory>

namespace sonavek {

// The launcher of this operating system's system-information tool.
std::unique_ptr<SystemInfoLauncher> createSystemInfoLauncher();

} // namespace sonavek
