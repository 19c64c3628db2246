#pragma once

#include "controls/control.h"
#include "services/hot_key_source.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace sonavek {

// The control whose handler a desktop-wide Ctrl+Alt key runs.
Control hotKeyTarget(HotKey key);

// The control whose handler a character typed in the main window runs (case-sensitive);
// nothing for the other characters.
std::optional<Control> keyPreviewTarget(QChar character);

// A hot key as the user reads it, e.g. "Ctrl+Alt+P", "Ctrl+Alt+Num +".
QString hotKeyText(HotKey key);

// Hot keys as the user reads them, in the order given, e.g. "Ctrl+Alt+P, Ctrl+Alt+Num +".
QString hotKeyList(const QList<HotKey>& keys);

// The text of the hot-key help box.
QString hotKeyHelpText();

} // namespace sonavek
