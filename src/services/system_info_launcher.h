#pragma once

namespace sonavek {

// Starts the operating system's system-information tool in a normal window.
// Contract: returns false, showing nothing, when no such tool is found or it fails to start.
class SystemInfoLauncher {
public:
    virtual ~SystemInfoLauncher() = default;
    virtual bool start() = 0;
};

} // namespace sonavek
