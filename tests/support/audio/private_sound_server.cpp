/*
 * Runs a pulseaudio server of its own inside a temporary folder, with a null sink named speakers
 * for tests to play into. start gives it a home, runtime paths and a socket in that folder, then
 * polls pactl info at its address until it answers. The destructor kills it, and kill returns at
 * once when nothing runs.
 */
#include "private_sound_server.h"

#include <QDir>
#include <QTest>

namespace sonavek::test {

PrivateSoundServer::PrivateSoundServer() {
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // Merged with stderr and sent to the null device, so the server's logs never reach the test's
    // output.
    server_.setStandardOutputFile(QProcess::nullDevice());
}

PrivateSoundServer::~PrivateSoundServer() {
    kill();
}

QString PrivateSoundServer::address() const {
    // The socket that start loads the native protocol module on.
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

bool PrivateSoundServer::start(QString* error) {
    if (!dir_.isValid()) {
        *error = dir_.errorString();
        return false;
    }
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                       dir_.filePath(QStringLiteral("pulse")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // What it remembers stays in its own home, apart from the desktop's server.
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    // Off the session bus, where the desktop's own server holds the well-known name.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    server_.setProcessEnvironment(environment);
    // -n skips the default configuration script, so only the three modules listed load, and idle
    // exit is off so the server stays up while unused.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=") +
                       dir_.filePath(QStringLiteral("native")),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
                   QStringLiteral("-L"), QStringLiteral("module-always-sink")});
    // waitForStarted only shows the process launched; its socket may not be ready yet, hence the
    // polling below.
    if (!server_.waitForStarted()) {
        *error = server_.errorString();
        return false;
    }
    // One try: pactl info against this server's socket, which succeeds only on a normal exit with
    // code 0.
    const auto answers = [this] {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), address());
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished() && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    };
    // Polls for up to 10 s; on timeout the server is killed so that no process outlives the
    // failure.
    if (!QTest::qWaitFor(answers, 10000)) {
        *error = QStringLiteral("the private sound server did not answer");
        kill();
        return false;
    }
    return true;
}

void PrivateSoundServer::kill() {
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    // Waiting reaps the killed process before the object goes away.
    server_.waitForFinished();
}

} // namespace sonavek::test
