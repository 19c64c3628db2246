#pragma once

#include "services/shell_launcher.h"

#include <QObject>
#include <chrono>

namespace sonavek {

// Hands addresses to xdg-open, which finds the desktop's handler for them, after asking the
// desktop (xdg-mime) whether it has a handler for the address's scheme at all.
class XdgShellLauncher final : public ShellLauncher {
public:
    // How long to wait for xdg-open's verdict: it may stay until the handler quits, and still
    // running then counts as started.
    static constexpr std::chrono::milliseconds DefaultHandlerWait = std::chrono::seconds(3);

    explicit XdgShellLauncher(std::chrono::milliseconds handlerWait = DefaultHandlerWait);

    void open(const QString& address, LaunchDone done) override;

private:
    struct Launch;
    void startHandler(const std::shared_ptr<Launch>& launch);

    std::chrono::milliseconds handlerWait_;
    // Every verdict reaches its caller through this: none arrives once the launcher is gone.
    QObject context_;
};

} // namespace sonavek
