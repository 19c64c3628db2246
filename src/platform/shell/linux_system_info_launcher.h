#pragma once

#include "services/system_info_launcher.h"

#include <QStringList>

namespace sonavek {

// Starts the first system-information program found on PATH, in this order of preference.
class LinuxSystemInfoLauncher final : public SystemInfoLauncher {
public:
    static QStringList tools();

    bool start() override;
};

} // namespace sonavek
