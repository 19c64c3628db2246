#pragma once

#include <QString>

namespace sonavek {

// The combination of a watched key as the user reads it, e.g. "Ctrl+Alt+P", "Ctrl+Alt+Num +".
QString hotKeyText(int virtualKey);

} // namespace sonavek
