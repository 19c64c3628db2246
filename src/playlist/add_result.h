#pragma once

#include <QString>
#include <QStringList>

namespace sonavek {

// Turns the file dialog's result into the paths to append. A single choice is one full path
// and comes back unchanged; a multiple choice is the directory followed by each name, all
// separated by NULs, and gives the directory joined to each name with one separator.
QStringList pathsFromDialogResult(const QString& result, QChar separator);

} // namespace sonavek
