/*
 * Builds the main window's starting records: every control and menu entry, the toolbar's buttons,
 * and the keys of the toolbar's image list. Each table is a function-local static, built on the
 * first call and shared by every later call. The small helpers fill ControlSpec's fields in its
 * declaration order (name, kind, caption, enabled, visible, menu, shortcut, twips), so each kind
 * of row gets its fixed defaults. Entries and separators name their menu by the same string as
 * that menu's own row, and each comes after its menu's row.
 */
#include "form/control_inventory.h"

namespace sonavek {

namespace {

// Joins a caption to the key text shown after it in the menu. The entries built with it pass no
// shortcut, so that key is only caption text here, not a key sequence.
const QString Tab = QStringLiteral("\t");

// A placed control: it has a rectangle but no menu and no shortcut. Enabled and visible default to
// true, so only the exceptions pass them.
ControlSpec control(const char* name, ControlKind kind, const QString& caption, QRect twips,
                    bool enabled = true, bool visible = true) {
    return {QLatin1String(name), kind, caption, enabled, visible, {}, {}, twips};
}

// A menu entry is always visible and has no rectangle. An empty shortcut means the entry has no
// key sequence; only enabled can be turned off.
ControlSpec entry(const QString& menu, const char* name, const QString& caption,
                  const char* shortcut = "", bool enabled = true) {
    return {QLatin1String(name),
            ControlKind::MenuEntry,
            caption,
            enabled,
            true,
            menu,
            QLatin1String(shortcut),
            {}};
}

// Separators are enabled, visible and keyless, and carry the caption "-" that marks them as
// separators.
ControlSpec separator(const QString& menu, const char* name) {
    return {
        QLatin1String(name), ControlKind::Separator, QStringLiteral("-"), true, true, menu, {}, {}};
}

QList<ControlSpec> buildInventory() {
    using K = ControlKind;
    // F, H and T serve twice: as the name of each menu's own row, and as the menu field of that
    // menu's entries and separators.
    const QString& F = MenuName::File;
    const QString& H = MenuName::Help;
    const QString& T = MenuName::Tray;
    // Row order is the order the menus show. Every Command button's top (3000 to 3840 twips) lies
    // past ClientHeightTwips (2775), so each is below the client area. Command4 (Remove), Command2
    // (Play), playmenu2, PauseMenu2 and PauseTray start disabled, Picture1 starts hidden, and the
    // tray menu's row starts invisible.
    return {
        control("PlayListForm", K::Form, QStringLiteral("Brumo Sonavek"),
                {0, 0, ClientWidthTwips, ClientHeightTwips}),
        control("Picture2", K::Panel, {}, {0, 0, 4695, 1095}),
        control("Toolbar1", K::Toolbar, {}, {0, 0, 4695, 390}),
        control("Slider1", K::Slider, {}, {0, 720, 3855, 255}),
        control("Label1", K::Label, {}, {3840, 720, 735, 255}),
        control("PlayList", K::List, {}, {120, 1200, 4455, 1425}),
        control("Command1", K::Button, QStringLiteral("&Add"), {240, 3840, 735, 375}),
        control("Command4", K::Button, QStringLiteral("&Remove"), {960, 3840, 735, 375}, false),
        control("Command2", K::Button, QStringLiteral("&Play"), {960, 3360, 735, 375}, false),
        control("Command3", K::Button, QStringLiteral("Pa&use"), {1560, 3000, 735, 375}),
        control("Command5", K::Button, QStringLiteral("&Mute"), {2280, 3000, 735, 375}),
        control("Command6", K::Button, QStringLiteral("E&xit"), {3120, 3000, 735, 375}),
        control("Command7", K::Button, QStringLiteral("STOP"), {3840, 3600, 615, 375}),
        control("Picture1", K::Picture, {}, {1680, 3840, 375, 255}, true, false),
        control("PicHook", K::Picture, {}, {480, 4320, 1095, 735}),
        control("Picture3", K::Picture, {}, {3360, 3000, 855, 735}),

        {F, K::Menu, QStringLiteral("&File"), true, true, {}, {}, {}},
        entry(F, "NewMenu", QStringLiteral("&New"), "Ctrl+N"),
        entry(F, "LoadPlayListMenu", QStringLiteral("&Load PlayList"), "Ctrl+L"),
        entry(F, "SavePlayListMenu", QStringLiteral("&Save PlayList"), "Ctrl+S"),
        separator(F, "divide29287"),
        entry(F, "AddMenu", QStringLiteral("&Add"), "Ctrl+A"),
        entry(F, "RemoveMenu", QStringLiteral("&Remove"), "Ctrl+R"),
        entry(F, "MoveUpMenu", QStringLiteral("Move &Up"), "Ctrl+U"),
        entry(F, "MoveDownMenu", QStringLiteral("Move &Down"), "Ctrl+D"),
        separator(F, "divider93287"),
        entry(F, "playmenu2", QStringLiteral("&Play"), "Ctrl+P", false),
        entry(F, "playfromcurrentmenu", QStringLiteral("Play From &Currently Selected File"),
              "Ctrl+C"),
        entry(F, "PauseMenu2", QStringLiteral("Pa&use") + Tab + QStringLiteral("P"), "", false),
        separator(F, "divide9281"),
        entry(F, "MuteMenu", QStringLiteral("&Mute"), "Ctrl+M"),
        separator(F, "divide372"),
        entry(F, "PrevMenu", QStringLiteral("Seek Pre&vious") + Tab + QStringLiteral("-")),
        entry(F, "NextMenu", QStringLiteral("Seek &Next") + Tab + QStringLiteral("+")),
        separator(F, "Divider911"),
        entry(F, "MinTrayMenu", QStringLiteral("Minimize as &Tray Icon"), "F5"),
        separator(F, "divider"),
        entry(F, "ExitMenu2", QStringLiteral("E&xit"), "Ctrl+X"),

        {H, K::Menu, QStringLiteral("&Help"), true, true, {}, {}, {}},
        entry(H, "HotKeyMenu", QStringLiteral("Hot &Keys"), "Ctrl+K"),
        separator(H, "Divide1"),
        entry(H, "MailMeMenu",
              QStringLiteral("&Mail Brumo Roridozerer") + Tab + QStringLiteral("M")),
        entry(H, "VisitMeMenu", QStringLiteral("&Visit Brumo Roridozerer on the Web"), "Ctrl+V"),
        separator(H, "divider8237"),
        entry(H, "DisclaimerMenu", QStringLiteral("&Disclaimer") + Tab + QStringLiteral("D")),
        separator(H, "Divide2"),
        entry(H, "AboutMenu", QStringLiteral("&About") + Tab + QStringLiteral("A")),

        // Shown only as a pop-up at the tray icon, never in the menu bar.
        {T, K::Menu, QStringLiteral("Sonavek"), true, false, {}, {}, {}},
        entry(T, "ExitTray", QStringLiteral("Exit")),
        separator(T, "DivideTray5"),
        entry(T, "AboutTray", QStringLiteral("About")),
        separator(T, "DivideTray3"),
        entry(T, "NextTray", QStringLiteral("Seek Next")),
        entry(T, "PrevTray", QStringLiteral("Seek Previous")),
        separator(T, "divide991"),
        entry(T, "MutePopMenu", QStringLiteral("Mute / Un-Mute Toggle")),
        separator(T, "DivideTray4"),
        entry(T, "PauseTray", QStringLiteral("Pause"), "", false),
        entry(T, "PlayCurrentTray", QStringLiteral("Play from Currently Selected")),
        entry(T, "PlayTray", QStringLiteral("Play")),
        separator(T, "DivideTray2"),
        entry(T, "AddTray", QStringLiteral("Add")),
        separator(T, "DivideTray1"),
        entry(T, "SaveTray", QStringLiteral("Save PlayList")),
        entry(T, "LoadTray", QStringLiteral("Load PlayList")),
        separator(T, "DivideTray6"),
        entry(T, "RestoreTray", QStringLiteral("Restore")),
    };
}

} // namespace

// C++ runs this initialization once, even if the first calls come from several threads, and every
// caller gets the same list.
const QList<ControlSpec>& controlInventory() {
    static const QList<ControlSpec> inventory = buildInventory();
    return inventory;
}

// button() makes a real button with separator false; gap() makes a separator that has a key but no
// description or tool tip.
const QList<ToolbarButtonSpec>& toolbarButtons() {
    auto button = [](const char* key, const char* description, const char* tip) {
        return ToolbarButtonSpec{QLatin1String(key), false, QLatin1String(description),
                                 QLatin1String(tip)};
    };
    auto gap = [](const char* key) { return ToolbarButtonSpec{QLatin1String(key), true, {}, {}}; };
    // Ten entries, left to right, three of them gaps (sep1, sep2, sep3).
    static const QList<ToolbarButtonSpec> buttons = {
        button("Add", "Add Files", "Add File(s) to PlayList"),
        button("Remove", "Remove", "Remove File(s) from PlayList"),
        gap("sep1"),
        button("Play", "Play", "Play Current List / Stop Play Toggle"),
        button("Pause", "Pause", "Pause"),
        gap("sep2"),
        button("Mute", "Mute", "Mute / Un-Mute Toggle"),
        gap("sep3"),
        button("About", "About", "About Brumo Sonavek"),
        button("Exit", "Exit", "Exit"),
    };
    return buttons;
}

// The order here is the image list's own, not the toolbar's: Remove comes before Add. Each of the
// seven non-separator button keys appears exactly once, and the gaps have no image.
const QStringList& toolbarImageKeys() {
    static const QStringList keys = {
        QStringLiteral("Remove"), QStringLiteral("Add"),   QStringLiteral("Exit"),
        QStringLiteral("Mute"),   QStringLiteral("Pause"), QStringLiteral("Play"),
        QStringLiteral("About"),
    };
    return keys;
}

} // namespace sonavek
