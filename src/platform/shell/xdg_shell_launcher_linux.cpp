#include "platform/shell/xdg_open_result.h"
#include "platform/shell/xdg_shell_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <memory>

namespace sonavek {

XdgShellLauncher::XdgShellLauncher(std::chrono::milliseconds handlerWait)
    : handlerWait_(handlerWait) {}

LaunchOutcome XdgShellLauncher::open(const QString& address) {
    using Ending = XdgOpenOutcome::Ending;
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({address});
    // No pipes: a handler left running must never block writing into one nobody reads.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();

    if (!process->waitForStarted())
        return launchOutcomeOf({Ending::FailedToStart});
    if (process->waitForFinished(int(handlerWait_.count()))) {
        if (process->exitStatus() == QProcess::CrashExit)
            return launchOutcomeOf({Ending::Crashed});
        return launchOutcomeOf({Ending::Exited, process->exitCode()});
    }

    // Still running: the handler has started. Leave it be; the application reaps it.
    QProcess* running = process.release();
    running->setParent(QCoreApplication::instance());
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return launchOutcomeOf({Ending::StillRunning});
}

} // namespace sonavek
