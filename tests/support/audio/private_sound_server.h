#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace sonavek::test {

// A PulseAudio server of a test's own, with a null sink as its only sink, that the test may
// kill and start again without disturbing the test desktop's. Clients reach it through
// address() (as PULSE_SERVER).
class PrivateSoundServer {
public:
    PrivateSoundServer();
    ~PrivateSoundServer();

    // Starts the server and waits until it answers; false with the reason when it did not.
    bool start(QString* error);
    // Kills it outright, as a crash would.
    void kill();
    QString address() const;

private:
    QTemporaryDir dir_;
    QProcess server_;
};

} // namespace sonavek::test
