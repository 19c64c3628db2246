#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonavek::test {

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
