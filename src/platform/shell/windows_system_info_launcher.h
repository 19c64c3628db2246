#pragma once

#include "services/system_info_launcher.h"

namespace sonavek {

// Starts Windows' System Information (msinfo32), found where its installation records it in the
// registry: the program's own path, else the folder that holds MSINFO32.EXE; each looked for in
// the 64-bit view of the registry, then in the 32-bit one.
class WindowsSystemInfoLauncher final : public SystemInfoLauncher {
public:
    bool start() override;
};

} // namespace sonavek
