/*
 * Makes the system-information launcher a WindowsSystemInfoLauncher, which starts msinfo32 as the
 * registry records it.
 */
#include "platform/shell/create_system_info_launcher.h"
#include "platform/shell/windows_system_info_launcher.h"

namespace sonavek {

std::unique_ptr<SystemInfoLauncher> createSystemInfoLauncher() {
    return std::make_unique<WindowsSystemInfoLauncher>();
}

} // namespace sonavek
