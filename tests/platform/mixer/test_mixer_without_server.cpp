#include "platform/mixer/create_system_mixer.h"
#include "platform/mixer/pulse_mixer.h"
#include "sound_cards.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sonavek;

namespace {

// A socket that takes connections and never says a word: a sound server that hangs.
class SilentServer {
public:
    explicit SilentServer(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        if (fd_ < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::listen(fd_, 4) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool isListening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

// Sets an environment variable for one test, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), hadValue_(qEnvironmentVariableIsSet(name)), oldValue_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedEnvironment() { hadValue_ ? qputenv(name_, oldValue_) : qunsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool hadValue_;
    QByteArray oldValue_;
};

} // namespace

// When no sound server answers the mixer must say so at once and must not start one. A test
// that hangs here is a failure: ctest stops it at the test's time-out.
class TestMixerWithoutServer : public QObject {
    Q_OBJECT

private slots:
    void pulseMixerDoesNotOpen_data() {
        QTest::addColumn<QString>("server"); // as PULSE_SERVER; empty: unset
        QTest::addColumn<bool>("silentServer");

        QTest::newRow("no socket at the address") << "unix:%1/no-such-server" << false;
        QTest::newRow("a server that never answers") << "unix:%1/silent" << true;
        // Without an address the library looks in the runtime directory and could start a
        // server itself.
        QTest::newRow("nothing in the runtime directory") << "" << false;
    }
    void pulseMixerDoesNotOpen() {
        QFETCH(QString, server);
        QFETCH(bool, silentServer);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray address =
            server.isEmpty() ? QByteArray() : server.arg(runtime.path()).toLocal8Bit();
        std::optional<SilentServer> silent;
        if (silentServer) {
            silent.emplace(runtime.filePath(QStringLiteral("silent")));
            QVERIFY(silent->isListening());
        }
        const ScopedEnvironment pulseServer("PULSE_SERVER", address);
        const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const ScopedEnvironment pulseRuntime("PULSE_RUNTIME_PATH", runtime.path().toLocal8Bit());

        PulseMixer mixer;
        const bool opened = mixer.open();
        const bool spawned = QFile::exists(runtime.filePath(QStringLiteral("native")));
        if (spawned)
            QProcess::execute(QStringLiteral("pulseaudio"), {QStringLiteral("--kill")});
        QVERIFY2(!spawned, "a sound server was started");
        QVERIFY(!opened);

        MixerControl control{3, 99};
        QVERIFY(!mixer.findSpeakerVolume(control));
        QCOMPARE(control.controlId, 3u);
        QCOMPARE(control.maximum, 99);
        QVERIFY(!mixer.readLevel(control));
        QVERIFY(!mixer.writeLevel(control, 1000));
    }

    // With no server the sound card's mixer is the one left; this machine may have none.
    void systemMixerFallsBackToTheSoundCard() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const ScopedEnvironment pulseServer(
            "PULSE_SERVER",
            "unix:" + runtime.filePath(QStringLiteral("no-such-server")).toLocal8Bit());

        const std::unique_ptr<Mixer> mixer = createSystemMixer();
        QCOMPARE(mixer->open(), test::machineHasSoundCard());
    }
};

QTEST_GUILESS_MAIN(TestMixerWithoutServer)
#include "test_mixer_without_server.moc"
