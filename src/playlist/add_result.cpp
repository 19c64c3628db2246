#include "playlist/add_result.h"

namespace sonavek {

QStringList pathsFromDialogResult(const QString& result, QChar separator) {
    const QStringList pieces = result.split(QChar(u'\0'));
    QString directory = pieces.first();
    // A root directory already ends in its separator: no doubled separator.
    if (!directory.endsWith(separator))
        directory += separator;

    QStringList paths;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        paths << directory + pieces[i];
    if (paths.isEmpty())
        paths << result;
    return paths;
}

} // namespace sonavek
