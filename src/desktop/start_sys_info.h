#pragma once

namespace sonavek {

class MessageBox;
class SystemInfoLauncher;

// Starts the system-information tool, telling the user when there is none to start.
void StartSysInfo(SystemInfoLauncher& launcher, MessageBox& messages);

} // namespace sonavek
