/*
 * Makes the shell launcher a ShellExecuteLauncher, which hands addresses to ShellExecuteW on
 * threads.
 */
#include "platform/shell/create_shell_launcher.h"
#include "platform/shell/shell_execute_launcher.h"

namespace sonavek {

std::unique_ptr<ShellLauncher> createShellLauncher() {
    return std::make_unique<ShellExecuteLauncher>();
}

} // namespace sonavek
