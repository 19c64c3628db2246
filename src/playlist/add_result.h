#pragma once

#include <QString>
#include <QStringList>

namespace sonavek {

// How long the Add dialog's result is as the classic multiple-selection form writes it: one
// full path when one file is chosen, else the directory followed by each name, separated by
// single NULs. The dialog takes no result longer than its limit, whatever form it uses.
qsizetype addDialogResultLength(const QStringList& paths);

} // namespace sonavek
