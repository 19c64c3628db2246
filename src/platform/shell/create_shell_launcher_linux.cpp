/*
 * Makes the shell launcher an XdgShellLauncher, which passes addresses to xdg-open.
 */
#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/xdg_shell_launcher.h"

namespace sonavek {

std::unique_ptr<ShellLauncher> createShellLauncher() {
    return std::make_unique<XdgShellLauncher>();
}

} // namespace sonavek
