#pragma once

#include <QString>

namespace sonavek {

// The handler each button, menu entry and tray entry runs, by the entry's name; the empty
// text for names that run nothing (separators, menus, unknown names).
QString handlerForEntry(const QString& entryName);

// The operation each toolbar button runs, by the button's key; the empty text for none.
QString handlerForToolbarKey(const QString& key);

} // namespace sonavek
