#include "platform/shell/xdg_open_result.h"
#include "platform/shell/xdg_shell_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

namespace sonavek {

// One address on its way to the desktop; its caller hears the first verdict only.
struct XdgShellLauncher::Launch {
    QString address;
    LaunchDone done;

    void finish(LaunchOutcome outcome) {
        if (!done)
            return;
        LaunchDone once = std::move(done);
        done = nullptr;
        once(outcome, std::nullopt);
    }
};

namespace {

// A helper program that needs no input and whose messages go where ours go. It belongs to the
// application, not to the launcher, so a handler still running is never killed with the
// launcher; it is deleted once it has ended.
QProcess* helperProcess(const QString& program, const QStringList& arguments) {
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](auto error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    return process;
}

} // namespace

XdgShellLauncher::XdgShellLauncher(std::chrono::milliseconds handlerWait)
    : handlerWait_(handlerWait) {}

void XdgShellLauncher::open(const QString& address, LaunchDone done) {
    auto launch = std::make_shared<Launch>(Launch{address, std::move(done)});
    const QString handlerType = schemeHandlerType(address);
    if (handlerType.isEmpty()) {
        startHandler(launch);
        return;
    }

    using Ending = HandlerQuery::Ending;
    QProcess* query =
        helperProcess(QStringLiteral("xdg-mime"),
                      {QStringLiteral("query"), QStringLiteral("default"), handlerType});
    QObject::connect(query, &QProcess::finished, &context_,
                     [this, query, launch](int exitCode, QProcess::ExitStatus status) {
                         const HandlerQuery answer{
                             status == QProcess::CrashExit ? Ending::Crashed : Ending::Exited,
                             exitCode,
                             QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed()};
                         if (const auto outcome = outcomeOfHandlerQuery(answer))
                             launch->finish(*outcome);
                         else
                             startHandler(launch);
                     });
    QObject::connect(query, &QProcess::errorOccurred, &context_,
                     [this, launch](QProcess::ProcessError error) {
                         // Without xdg-mime, xdg-open alone decides.
                         if (error == QProcess::FailedToStart)
                             startHandler(launch);
                     });
    query->start();
}

void XdgShellLauncher::startHandler(const std::shared_ptr<Launch>& launch) {
    using Ending = XdgOpenOutcome::Ending;
    QProcess* process = helperProcess(QStringLiteral("xdg-open"), {launch->address});
    // No pipe: a handler left running must never block writing into one nobody reads.
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, &context_,
                     [launch](int exitCode, QProcess::ExitStatus status) {
                         launch->finish(
                             launchOutcomeOf(status == QProcess::CrashExit
                                                 ? XdgOpenOutcome{Ending::Crashed}
                                                 : XdgOpenOutcome{Ending::Exited, exitCode}));
                     });
    QObject::connect(process, &QProcess::errorOccurred, &context_,
                     [launch](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             launch->finish(launchOutcomeOf({Ending::FailedToStart}));
                     });
    // Still running by then: the handler has started, and the process is left to its end.
    QTimer::singleShot(handlerWait_, &context_,
                       [launch] { launch->finish(launchOutcomeOf({Ending::StillRunning})); });
    process->start();
}

} // namespace sonavek
