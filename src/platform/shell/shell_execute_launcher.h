#pragma once

#include "services/shell_launcher.h"

#include <QObject>
#include <list>
#include <thread>

namespace sonavek {

// Hands addresses to the Windows shell (ShellExecuteW with the "open" verb), which finds the
// handler registered for the address's scheme. The shell may take a while (it starts the
// handler, some handlers answer over DDE), so each address goes to it from a thread of its own.
class ShellExecuteLauncher final : public ShellLauncher {
public:
    ShellExecuteLauncher();
    // Waits for the shell to answer any address still with it; no verdict is delivered after.
    ~ShellExecuteLauncher() override;

    void open(const QString& address, LaunchDone done) override;

private:
    // Every verdict reaches its caller through this, on the thread that made the launcher.
    QObject context_;
    std::list<std::thread> launches_;
};

} // namespace sonavek
