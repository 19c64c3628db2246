#pragma once

#include "controls/control.h"
#include "services/hot_key_source.h"

#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace sonavek {

// Everything the logic knows of one desktop-wide Ctrl+Alt key. How a desktop reports the key
// (an X key code, a portal's trigger) is its back end's own business.
struct HotKeyRow {
    HotKey key;
    // The control whose handler the key runs.
    Control runs;
    // The key after "Ctrl+Alt+", as messages name it.
    QString name;
    // The id a desktop's shortcut service knows the key by, and what it shows the user
    // beside it.
    QString shortcutId;
    QString description;
};

// One row per hot key, in the order of AllHotKeys.
const std::array<HotKeyRow, std::size(AllHotKeys)>& hotKeyTable();
const HotKeyRow& hotKeyRow(HotKey key);

// The control whose handler a desktop-wide Ctrl+Alt key runs.
inline Control hotKeyTarget(HotKey key) {
    return hotKeyRow(key).runs;
}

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
