/*
 * Describes every control of the play-list window in one array indexed by Control: the form with
 * its panels, list, slider, buttons and pictures, then the File, Help and tray menus with their
 * entries and separators. Each row holds the control's name, kind, caption, shortcut, owning menu,
 * starting enabled and visible states, and twips rectangle. It also holds either a PlayListForm
 * handler or another control whose handler it borrows. commandTable builds and checks the array
 * once; toolbarTable ties each toolbar button to a control, and toolbarImageKeys lists the keys of
 * the toolbar pictures.
 */
#include "form/command_table.h"

#include "form/play_list_form.h"

namespace sonavek {

namespace {

// Separates a caption from key text that Qt menus show at the right. Every entry that uses it
// leaves its real shortcut field empty, so that key is text only.
const QString Tab = QStringLiteral("\t");

using F = PlayListForm;
using K = ControlKind;
using C = Control;

// What a button or entry runs: a handler of its own, or another control's.
struct Runs {
    // Both constructors are implicit, so a row can pass either &F::Something or C::Something where
    // a Runs is expected. Exactly one of the two members is then set.
    Runs(Handler handler) : handler(handler) {}
    Runs(Control control) : control(control) {}
    Handler handler = nullptr;
    // When set, the row runs this control's handler instead of a handler of its own.
    std::optional<Control> control;
};

// The helpers fill a row positionally in one shared order: id, name, kind, caption, shortcut,
// owning menu, enabled, visible, twips rectangle, handler, borrowed control. A plain control runs
// nothing.
CommandRow control(Control id, const char* name, K kind, const QString& caption, QRect twips,
                   bool enabled = true, bool visible = true) {
    return {id, QLatin1String(name), kind, caption, {}, {}, enabled, visible, twips, nullptr, {}};
}

// Starts from a plain control row, which is always visible and has no shortcut or owning menu,
// then adds only what the button runs.
CommandRow button(Control id, const char* name, const char* caption, QRect twips, Runs runs,
                  bool enabled = true) {
    CommandRow row = control(id, name, K::Button, QLatin1String(caption), twips, enabled, true);
    row.handler = runs.handler;
    row.runs = runs.control;
    return row;
}

// A menu has no geometry and runs nothing; below, only the tray menu passes false for visible.
CommandRow menu(Control id, const char* name, const char* caption, bool visible = true) {
    return {id,      QLatin1String(name),
            K::Menu, QLatin1String(caption),
            {},      {},
            true,    visible,
            {},      nullptr,
            {}};
}

// Entries have no geometry, are always visible, and belong to the menu passed first.
CommandRow entry(Control menu, Control id, const char* name, const QString& caption, Runs runs,
                 const char* shortcut = "", bool enabled = true) {
    return {id,
            QLatin1String(name),
            K::MenuEntry,
            caption,
            QLatin1String(shortcut),
            menu,
            enabled,
            true,
            {},
            runs.handler,
            runs.control};
}

// Separators carry "-" as caption, run nothing, and are always enabled and visible.
CommandRow separator(Control menu, Control id, const char* name) {
    return {id,
            QLatin1String(name),
            K::Separator,
            QStringLiteral("-"),
            {},
            menu,
            true,
            true,
            {},
            nullptr,
            {}};
}

// Rows must follow Control's order, because the array is indexed by Control; the checks after the
// list enforce this.
std::array<CommandRow, ControlCount> buildTable() {
    // Short names for the three menus, passed as each entry's owning menu.
    const Control File = C::filemenu2;
    const Control Help = C::HelpMenu;
    const Control Tray = C::TrayPopupMain;
    // Remove, Play, the Play and Pause entries and the tray's Pause start disabled. Command3
    // borrows PauseMenu2's handler, and every tray entry except RestoreTray borrows another
    // control's handler.
    std::array<CommandRow, ControlCount> table = {
        control(C::PlayListForm, "PlayListForm", K::Form, QStringLiteral("Brumo Sonavek"),
                {0, 0, ClientWidthTwips, ClientHeightTwips}),
        control(C::Picture2, "Picture2", K::Panel, {}, {0, 0, 4695, 1095}),
        control(C::Toolbar1, "Toolbar1", K::Toolbar, {}, {0, 0, 4695, 390}),
        control(C::Slider1, "Slider1", K::Slider, {}, {0, 720, 3855, 255}),
        control(C::Label1, "Label1", K::Label, {}, {3840, 720, 735, 255}),
        control(C::PlayList, "PlayList", K::List, {}, {120, 1200, 4455, 1425}),
        button(C::Command1, "Command1", "&Add", {240, 3840, 735, 375}, &F::Command1_Click),
        button(C::Command4, "Command4", "&Remove", {960, 3840, 735, 375}, &F::Command4_Click,
               false),
        button(C::Command2, "Command2", "&Play", {960, 3360, 735, 375}, &F::Command2_Click, false),
        button(C::Command3, "Command3", "Pa&use", {1560, 3000, 735, 375}, C::PauseMenu2),
        button(C::Command5, "Command5", "&Mute", {2280, 3000, 735, 375}, &F::Command5_Click),
        button(C::Command6, "Command6", "E&xit", {3120, 3000, 735, 375}, &F::Command6_Click),
        button(C::Command7, "Command7", "STOP", {3840, 3600, 615, 375}, &F::Command7_Click),
        control(C::Picture1, "Picture1", K::Picture, {}, {1680, 3840, 375, 255}, true, false),
        control(C::PicHook, "PicHook", K::Picture, {}, {480, 4320, 1095, 735}),
        control(C::Picture3, "Picture3", K::Picture, {}, {3360, 3000, 855, 735}),

        menu(File, "filemenu2", "&File"),
        entry(File, C::NewMenu, "NewMenu", QStringLiteral("&New"), &F::NewMenu_Click, "Ctrl+N"),
        entry(File, C::LoadPlayListMenu, "LoadPlayListMenu", QStringLiteral("&Load PlayList"),
              &F::LoadPlayListMenu_Click, "Ctrl+L"),
        entry(File, C::SavePlayListMenu, "SavePlayListMenu", QStringLiteral("&Save PlayList"),
              &F::SavePlayListMenu_Click, "Ctrl+S"),
        separator(File, C::divide29287, "divide29287"),
        entry(File, C::AddMenu, "AddMenu", QStringLiteral("&Add"), C::Command1, "Ctrl+A"),
        entry(File, C::RemoveMenu, "RemoveMenu", QStringLiteral("&Remove"), C::Command4, "Ctrl+R"),
        entry(File, C::MoveUpMenu, "MoveUpMenu", QStringLiteral("Move &Up"), &F::MoveUpMenu_Click,
              "Ctrl+U"),
        entry(File, C::MoveDownMenu, "MoveDownMenu", QStringLiteral("Move &Down"),
              &F::MoveDownMenu_Click, "Ctrl+D"),
        separator(File, C::divider93287, "divider93287"),
        entry(File, C::playmenu2, "playmenu2", QStringLiteral("&Play"), C::Command2, "Ctrl+P",
              false),
        entry(File, C::playfromcurrentmenu, "playfromcurrentmenu",
              QStringLiteral("Play From &Currently Selected File"), &F::playfromcurrentmenu_Click,
              "Ctrl+C"),
        entry(File, C::PauseMenu2, "PauseMenu2", QStringLiteral("Pa&use") + Tab + "P",
              &F::PauseMenu2_Click, "", false),
        separator(File, C::divide9281, "divide9281"),
        entry(File, C::MuteMenu, "MuteMenu", QStringLiteral("&Mute"), C::Command5, "Ctrl+M"),
        separator(File, C::divide372, "divide372"),
        entry(File, C::PrevMenu, "PrevMenu", QStringLiteral("Seek Pre&vious") + Tab + "-",
              &F::prevmenu_Click),
        entry(File, C::NextMenu, "NextMenu", QStringLiteral("Seek &Next") + Tab + "+",
              &F::nextmenu_Click),
        separator(File, C::Divider911, "Divider911"),
        entry(File, C::MinTrayMenu, "MinTrayMenu", QStringLiteral("Minimize as &Tray Icon"),
              &F::MinTrayMenu_Click, "F5"),
        separator(File, C::divider, "divider"),
        entry(File, C::ExitMenu2, "ExitMenu2", QStringLiteral("E&xit"), C::Command6, "Ctrl+X"),

        menu(Help, "HelpMenu", "&Help"),
        entry(Help, C::HotKeyMenu, "HotKeyMenu", QStringLiteral("Hot &Keys"), &F::HotKeyMenu_Click,
              "Ctrl+K"),
        separator(Help, C::Divide1, "Divide1"),
        entry(Help, C::MailMeMenu, "MailMeMenu",
              QStringLiteral("&Mail Brumo Roridozerer") + Tab + "M", &F::MailMeMenu_Click),
        entry(Help, C::VisitMeMenu, "VisitMeMenu",
              QStringLiteral("&Visit Brumo Roridozerer on the Web"), &F::VisitMeMenu_Click,
              "Ctrl+V"),
        separator(Help, C::divider8237, "divider8237"),
        entry(Help, C::DisclaimerMenu, "DisclaimerMenu", QStringLiteral("&Disclaimer") + Tab + "D",
              &F::DisclaimerMenu_Click),
        separator(Help, C::Divide2, "Divide2"),
        entry(Help, C::AboutMenu, "AboutMenu", QStringLiteral("&About") + Tab + "A",
              &F::AboutMenu_Click),

        // Shown only as a pop-up at the tray icon, never in the menu bar.
        menu(Tray, "TrayPopupMain", "Sonavek", false),
        entry(Tray, C::ExitTray, "ExitTray", QStringLiteral("Exit"), C::Command6),
        separator(Tray, C::DivideTray5, "DivideTray5"),
        entry(Tray, C::AboutTray, "AboutTray", QStringLiteral("About"), C::AboutMenu),
        separator(Tray, C::DivideTray3, "DivideTray3"),
        entry(Tray, C::NextTray, "NextTray", QStringLiteral("Seek Next"), C::NextMenu),
        entry(Tray, C::PrevTray, "PrevTray", QStringLiteral("Seek Previous"), C::PrevMenu),
        separator(Tray, C::divide991, "divide991"),
        entry(Tray, C::MutePopMenu, "MutePopMenu", QStringLiteral("Mute / Un-Mute Toggle"),
              C::Command5),
        separator(Tray, C::DivideTray4, "DivideTray4"),
        entry(Tray, C::PauseTray, "PauseTray", QStringLiteral("Pause"), C::PauseMenu2, "", false),
        entry(Tray, C::PlayCurrentTray, "PlayCurrentTray",
              QStringLiteral("Play from Currently Selected"), C::playfromcurrentmenu),
        entry(Tray, C::PlayTray, "PlayTray", QStringLiteral("Play"), C::Command2),
        separator(Tray, C::DivideTray2, "DivideTray2"),
        entry(Tray, C::AddTray, "AddTray", QStringLiteral("Add"), C::Command1),
        separator(Tray, C::DivideTray1, "DivideTray1"),
        entry(Tray, C::SaveTray, "SaveTray", QStringLiteral("Save PlayList"), C::SavePlayListMenu),
        entry(Tray, C::LoadTray, "LoadTray", QStringLiteral("Load PlayList"), C::LoadPlayListMenu),
        separator(Tray, C::DivideTray6, "DivideTray6"),
        entry(Tray, C::RestoreTray, "RestoreTray", QStringLiteral("Restore"),
              &F::RestoreTray_Click),
    };
    // The table is indexed by Control: each row must sit at its own id's place. A row runs as
    // a control with a handler of its own, never through a chain.
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A row added or moved without the same change in Control fails here, and qFatal ends the
        // program on the first call to commandTable.
        if (table[i].id != Control(i))
            qFatal("The command table's row %zu is out of place", i);
        // A borrowed control must have its own handler, so borrowing goes only one step deep.
        // Command3 borrows PauseMenu2, whose row holds PauseMenu2_Click, so it passes; a row
        // borrowing Command3 would fail, because Command3 holds no handler.
        if (table[i].runs && !table[std::size_t(*table[i].runs)].handler)
            qFatal("The command table's row %zu runs a control without a handler", i);
    }
    return table;
}

} // namespace

const std::array<CommandRow, ControlCount>& commandTable() {
    // A function-local static: built and checked on the first call only, with thread-safe
    // initialisation; every later call returns the same array.
    static const std::array<CommandRow, ControlCount> table = buildTable();
    return table;
}

// Ten rows: seven buttons, each naming the control whose action it shares, and three gaps.
const std::array<ToolbarRow, 10>& toolbarTable() {
    using B = ToolbarButton;
    auto button = [](B id, const char* key, const char* description, const char* tip,
                     Control runs) {
        return ToolbarRow{
            id, QLatin1String(key), false, QLatin1String(description), QLatin1String(tip), runs};
    };
    // A gap has only an id and a key; it runs nothing and has no description or tip.
    auto gap = [](B id, const char* key) {
        return ToolbarRow{id, QLatin1String(key), true, {}, {}, std::nullopt};
    };
    static const std::array<ToolbarRow, 10> buttons = {
        button(B::Add, "Add", "Add Files", "Add File(s) to PlayList", C::Command1),
        button(B::Remove, "Remove", "Remove", "Remove File(s) from PlayList", C::Command4),
        gap(B::Sep1, "sep1"),
        button(B::Play, "Play", "Play", "Play Current List / Stop Play Toggle", C::Command2),
        button(B::Pause, "Pause", "Pause", "Pause", C::PauseMenu2),
        gap(B::Sep2, "sep2"),
        button(B::Mute, "Mute", "Mute", "Mute / Un-Mute Toggle", C::Command5),
        gap(B::Sep3, "sep3"),
        button(B::About, "About", "About", "About Brumo Sonavek", C::AboutMenu),
        button(B::Exit, "Exit", "Exit", "Exit", C::Command6),
    };
    return buttons;
}

// The same seven keys as the toolbar's buttons, in an order of their own, so a position in this
// list does not match a position in toolbarTable.
const QStringList& toolbarImageKeys() {
    static const QStringList keys = {
        QStringLiteral("Remove"), QStringLiteral("Add"),   QStringLiteral("Exit"),
        QStringLiteral("Mute"),   QStringLiteral("Pause"), QStringLiteral("Play"),
        QStringLiteral("About"),
    };
    return keys;
}

} // namespace sonavek
