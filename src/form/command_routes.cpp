/*
 * Maps button, menu-entry and tray-entry names, and toolbar keys, to the name of the handler or
 * operation each runs. Names that match nothing give an empty string.
 */
#include "form/command_routes.h"

#include <QHash>

namespace sonavek {

QString handlerForEntry(const QString& entryName) {
    // Built once, on the first call, from the rows below, and C++ makes that initialisation
    // thread-safe. Because QHash::insert replaces, a repeated name would keep its later row.
    static const QHash<QString, QString> routes = [] {
        const char* table[][2] = {
            // Buttons below the client area.
            {"Command1", "Command1_Click"},
            {"Command2", "Command2_Click"},
            {"Command3", "Command3_Click"},
            {"Command4", "Command4_Click"},
            {"Command5", "Command5_Click"},
            {"Command6", "Command6_Click"},
            {"Command7", "Command7_Click"},
            // File menu.
            {"NewMenu", "NewMenu_Click"},
            {"LoadPlayListMenu", "LoadPlayListMenu_Click"},
            {"SavePlayListMenu", "SavePlayListMenu_Click"},
            {"AddMenu", "AddMenu_Click"},
            {"RemoveMenu", "RemoveMenu_Click"},
            {"MoveUpMenu", "MoveUpMenu_Click"},
            {"MoveDownMenu", "MoveDownMenu_Click"},
            {"playmenu2", "playmenu2_Click"},
            {"playfromcurrentmenu", "playfromcurrentmenu_Click"},
            {"PauseMenu2", "PauseMenu2_Click"},
            {"MuteMenu", "MuteMenu_Click"},
            {"PrevMenu", "prevmenu_Click"},
            {"NextMenu", "nextmenu_Click"},
            {"MinTrayMenu", "MinTrayMenu_Click"},
            {"ExitMenu2", "ExitMenu2_Click"},
            // Help menu.
            {"HotKeyMenu", "HotKeyMenu_Click"},
            {"MailMeMenu", "MailMeMenu_Click"},
            {"VisitMeMenu", "VisitMeMenu_Click"},
            {"DisclaimerMenu", "DisclaimerMenu_Click"},
            {"AboutMenu", "AboutMenu_Click"},
            // Tray menu.
            {"ExitTray", "ExitTray_Click"},
            {"AboutTray", "AboutTray_Click"},
            {"NextTray", "NextTray_Click"},
            {"PrevTray", "PrevTray_Click"},
            {"MutePopMenu", "MutePopMenu_Click"},
            {"PauseTray", "PauseTray_Click"},
            {"PlayCurrentTray", "PlayCurrentTray_Click"},
            {"PlayTray", "PlayTray_Click"},
            {"AddTray", "AddTray_Click"},
            {"SaveTray", "SaveTray_Click"},
            {"LoadTray", "LoadTray_Click"},
            {"RestoreTray", "RestoreTray_Click"},
        };
        QHash<QString, QString> h;
        for (const auto& row : table)
            h.insert(QLatin1String(row[0]), QLatin1String(row[1]));
        return h;
    }();
    // Matching is exact, case included: PrevMenu runs prevmenu_Click. A name not in the table,
    // such as a separator's, gets the empty QString that value() returns.
    return routes.value(entryName);
}

QString handlerForToolbarKey(const QString& key) {
    // Compared as exact text, first match wins.
    static const char* table[][2] = {
        {"Add", "Command1_Click"},  {"Remove", "Command4_Click"},
        {"Play", "Command2_Click"}, {"Pause", "PauseMenu2_Click"},
        {"Exit", "close"},          {"About", "AboutMenu_Click"},
        {"Mute", "Command5_Click"},
    };
    // A linear scan over seven rows. Matching is case-sensitive, so toolbar gap keys such as sep1
    // fall through to the empty string. Exit gives close, not a click handler.
    for (const auto& row : table)
        if (key == QLatin1String(row[0]))
            return QLatin1String(row[1]);
    return {};
}

} // namespace sonavek
