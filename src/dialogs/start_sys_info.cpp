/*
 * Starts the system-information tool; only when the launcher reports failure does an OK message
 * box say so.
 */
#include "dialogs/start_sys_info.h"

#include "platform/message_box.h"
#include "platform/system_info_launcher.h"

namespace sonavek {

void StartSysInfo(SystemInfoLauncher& launcher, MessageBox& messages) {
    if (!launcher.start())
        messages.show(QStringLiteral("System Information Is Unavailable At This Time"),
                      MessageStyle::Ok);
}

} // namespace sonavek
