/*
 * Builds the hot-key table once, checks it against the order of AllHotKeys, and answers lookups
 * from it. It also maps characters typed in the window to controls, and formats hot keys for
 * messages and the help box.
 */
#include "desktop/key_bindings.h"

#include <QStringList>
#include <utility>

namespace sonavek {

namespace {

// Stops the program with qFatal if a row sits out of order, so index i of the table always holds
// the row for AllHotKeys[i].
std::array<HotKeyRow, std::size(AllHotKeys)> buildHotKeyTable() {
    using C = Control;
    auto row = [](HotKey key, Control runs, const char* name, const char* shortcutId,
                  const char* description) {
        return HotKeyRow{key, runs, QLatin1String(name), QLatin1String(shortcutId),
                         QLatin1String(description)};
    };
    std::array<HotKeyRow, std::size(AllHotKeys)> table = {
        row(HotKey::M, C::Command5, "M", "mute", "Mute or un-mute"),
        row(HotKey::P, C::PauseMenu2, "P", "pause", "Pause or resume"),
        row(HotKey::R, C::RestoreTray, "R", "restore", "Restore the window from the tray"),
        row(HotKey::S, C::Command7, "S", "stop", "Stop"),
        row(HotKey::X, C::ExitMenu2, "X", "exit", "Exit (asks to save a changed list)"),
        row(HotKey::KeypadPlus, C::NextMenu, "Num +", "seek-next", "Seek next"),
        row(HotKey::KeypadMinus, C::PrevMenu, "Num -", "seek-previous", "Seek previous"),
    };
    // The rows go in the order AllHotKeys lists the keys.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].key != AllHotKeys[i])
            qFatal("The hot-key table's row %zu is out of place", i);
    return table;
}

} // namespace

const std::array<HotKeyRow, std::size(AllHotKeys)>& hotKeyTable() {
    // This function-local static is built on the first call only, and C++ makes that first build
    // thread-safe; every later call returns the same array.
    static const std::array<HotKeyRow, std::size(AllHotKeys)> table = buildHotKeyTable();
    return table;
}

// Searches the table linearly. Every key listed in AllHotKeys has a row, as the build checked, so
// the loop returns before the end for those keys.
const HotKeyRow& hotKeyRow(HotKey key) {
    for (const HotKeyRow& row : hotKeyTable())
        if (row.key == key)
            return row;
    Q_UNREACHABLE();
}

std::optional<Control> keyPreviewTarget(QChar character) {
    // Small k and m, not "+" and "-": the letters are the keys.
    static const std::pair<char16_t, Control> actions[] = {
        {u'P', Control::PauseMenu2}, {u'k', Control::Command1},       {u'm', Control::Command4},
        {u'M', Control::MailMeMenu}, {u'D', Control::DisclaimerMenu}, {u'A', Control::AboutMenu},
    };
    // Compares whole UTF-16 code units, so the match is exact and case-sensitive: 'P' gives
    // PauseMenu2, while 'p' finds nothing and returns nullopt.
    for (const auto& [code, target] : actions)
        if (code == character.unicode())
            return target;
    return std::nullopt;
}

QString hotKeyText(HotKey key) {
    // Adds the row's name after the prefix, so KeypadPlus becomes "Ctrl+Alt+Num +".
    return QStringLiteral("Ctrl+Alt+") + hotKeyRow(key).name;
}

QString hotKeyList(const QList<HotKey>& keys) {
    QStringList names;
    for (HotKey key : keys)
        names << hotKeyText(key);
    // An empty list gives an empty string; [P, KeypadPlus] gives "Ctrl+Alt+P, Ctrl+Alt+Num +".
    return names.join(QStringLiteral(", "));
}

QString hotKeyHelpText() {
    static const QStringList lines = {
        QStringLiteral("Use the following HotKeys at any time while Sonavek is running to "
                       "perform the given tasks:"),
        QStringLiteral("Control, Alt, P =   Pause"),
        QStringLiteral("Control, Alt, S =   Stop"),
        QStringLiteral("Control, Alt, M =   Mute"),
        QStringLiteral("Control, Alt,  + =   Seek Next"),
        QStringLiteral("Control, Alt,  -  =   Seek Previous"),
        QStringLiteral("Control, Alt, R =   Restore Sonavek from Icon"),
        QStringLiteral("Control, Alt,  X =   Exit"),
    };
    // Each line is separated from the next by a blank line, written as two CRLF pairs.
    return lines.join(QStringLiteral("\r\n\r\n"));
}

} // namespace sonavek
