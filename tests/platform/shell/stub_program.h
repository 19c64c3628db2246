#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A directory to put on PATH holding stand-in programs: shell scripts that use only the
// shell's own commands, so PATH may hold nothing else.
class StubPrograms {
public:
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    bool add(const QString& name, const QByteArray& body) {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(body);
        file.close();
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir dir_;
};
