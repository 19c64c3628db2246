/*
 * Starts the system-information tool through the launcher. A plain message box appears only when
 * start() reports failure.
 */
#include "desktop/start_sys_info.h"

#include "services/message_box.h"
#include "services/system_info_launcher.h"

namespace sonavek {

void StartSysInfo(SystemInfoLauncher& launcher, MessageBox& messages) {
    if (!launcher.start())
        messages.show(QStringLiteral("System Information Is Unavailable At This Time"),
                      MessageStyle{});
}

} // namespace sonavek
