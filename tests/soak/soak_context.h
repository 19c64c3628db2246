#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace sonavek {
class Application;
}

namespace sonavek::soak {

// What every part of the soak shares: the program, the one seeded random generator, and the
// files it plays.
struct SoakContext {
    Application& app;
    QRandomGenerator& random;
    // The audio fixtures' folder, and the short good and bad files in it that Add may choose.
    QString audioFolder;
    QStringList audioFiles;
    // Play lists that Load may choose (good entries, bad entries, entries that do not exist).
    QString listFolder;
    QStringList listFiles;
    // Where Save writes (a few fixed names, so the folder stays small).
    QString saveFolder;

    // A random element of a non-empty list.
    template <typename T> T pick(const QList<T>& from) const {
        return from.at(random.bounded(qsizetype(from.size())));
    }
    bool chance(int percent) const { return int(random.bounded(100)) < percent; }
};

} // namespace sonavek::soak
