#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonavek::test {

// How long a test waits for a playback that must end to end. The files here last a few seconds
// at most, but on a busy machine the sound server may take its time to start a stream; waiting
// long costs nothing when the end comes on time.
inline constexpr int EndPatience = 20000;

// The audio files of tests/support/make-audio-fixtures.sh (see there for what each holds),
// made afresh in a temporary folder that goes away with this object.
class AudioFixtures {
public:
    // withLong: also the 60 s file long-128k.mp3. False with the reason when the script failed.
    bool make(QString* error, bool withLong = false);
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace sonavek::test
