#include "playlist/add_result.h"

#include <QDir>
#include <QFileInfo>

namespace sonavek {

qsizetype addDialogResultLength(const QStringList& paths) {
    if (paths.size() <= 1)
        return paths.isEmpty() ? 0 : paths.first().size();
    // The names are written relative to the first file's directory.
    const QDir directory = QFileInfo(paths.first()).dir();
    qsizetype length = QDir::toNativeSeparators(directory.path()).size();
    for (const QString& path : paths)
        length += 1 + directory.relativeFilePath(path).size();
    return length;
}

} // namespace sonavek
