/*
 * Measures the processor time of a spawned program and of the sound server while it plays.
 * runMeasured finds the server's pid, spawns the program with stdout on a pipe, waits settle,
 * reads both processes' utime and stime from /proc, drains the pipe until the program closes it,
 * and reads both again after the program exits but before it is reaped. If there is no server or
 * the spawn fails, the run comes back with ok false.
 */
#include "player_cpu.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sonavek::bench {

double processCpuSeconds(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces:
    // state is field 3, utime field 14, stime field 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    // Converts ticks to seconds: 250 ticks at 100 ticks a second are 2.5 s.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

std::optional<int> soundServerPid() {
    QString folder = qEnvironmentVariable("PULSE_RUNTIME_PATH");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse");
    QFile pidFile(folder + QStringLiteral("/pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int pid = pidFile.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(pid) : std::nullopt;
}

ProcessRun runMeasured(const QString& program, const QStringList& arguments,
                       std::chrono::milliseconds settle) {
    ProcessRun run;
    const std::optional<int> server = soundServerPid();
    if (!server)
        return run;

    // Every byte array exists before argv takes pointers into them; growing storage after that
    // point could move them.
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : storage)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int output[2];
    // The read end is close-on-exec so the child does not hold it; dup2 onto stdout gives the
    // child a copy without that flag.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return run;
    }
    std::this_thread::sleep_for(settle);
    const auto measuredFrom = std::chrono::steady_clock::now();
    const double ownBefore = processCpuSeconds(pid);
    const double serverBefore = processCpuSeconds(*server);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(output[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            run.output += QString::fromLocal8Bit(buffer, int(got));
    }
    ::close(output[0]);

    // Exited but not reaped: its /proc entry still holds its final times.
    siginfo_t info{};
    ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
    run.measuredSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - measuredFrom).count();
    run.ownCpuSeconds = processCpuSeconds(pid) - ownBefore;
    run.serverCpuSeconds = processCpuSeconds(*server) - serverBefore;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit with status 0 counts, so a --play run that returned 2 is not ok.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace sonavek::bench
