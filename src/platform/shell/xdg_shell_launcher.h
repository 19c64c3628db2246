#pragma once

#include "services/shell_launcher.h"

#include <chrono>

namespace sonavek {

// Hands addresses to xdg-open, which finds the desktop's handler for them.
class XdgShellLauncher final : public ShellLauncher {
public:
    // handlerWait: how long open() waits for xdg-open, which may stay until the handler quits.
    explicit XdgShellLauncher(std::chrono::milliseconds handlerWait = std::chrono::seconds(3));

    LaunchOutcome open(const QString& address) override;

private:
    std::chrono::milliseconds handlerWait_;
};

} // namespace sonavek
