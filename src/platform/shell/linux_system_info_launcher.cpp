#include "platform/shell/linux_system_info_launcher.h"

#include <QProcess>
#include <QStandardPaths>

namespace sonavek {

QStringList LinuxSystemInfoLauncher::tools() {
    // The HardInfo family and KDE's Info Center show the whole system; CPU-X and lshw's
    // window cover the hardware where neither is installed.
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("cpu-x"), QStringLiteral("lshw-gtk")};
}

bool LinuxSystemInfoLauncher::start() {
    for (const QString& tool : tools()) {
        const QString program = QStandardPaths::findExecutable(tool);
        if (!program.isEmpty())
            return QProcess::startDetached(program, {});
    }
    return false;
}

} // namespace sonavek
