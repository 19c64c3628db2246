#pragma once

#include "controls/control.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace sonavek {

class PlayListForm;

// What choosing a control runs: one of the form's handlers.
using Handler = void (PlayListForm::*)();

enum class ControlKind {
    Form,  // the main window itself
    Panel, // the borderless strip at the top holding toolbar, slider and label
    Toolbar,
    Slider,
    Label,
    List,
    Button,  // never seen: below the client area; only its record and click matter
    Picture, // never seen
    Menu,    // a menu of the menu bar, or the tray pop-up menu
    MenuEntry,
    Separator, // a menu separator; caption "-"
};

// One control or menu entry of the main window: how it starts, and what choosing it runs.
struct CommandRow {
    Control id;
    // The name the window gives the widget.
    QString objectName;
    ControlKind kind;
    QString caption;
    // Portable key sequence text, e.g. "Ctrl+N", "F5"; empty for none.
    QString shortcut;
    // For menu entries and separators: their menu.
    std::optional<Control> menu;
    bool enabled = true;
    bool visible = true;
    // Place and size in twips, where the control has one.
    QRect twips;
    // What choosing it runs: its own handler, or the handler of the control it runs as (the
    // tray's Play runs Command2's). Neither for controls that run nothing when chosen.
    Handler handler = nullptr;
    std::optional<Control> runs;
};

// Every control and menu entry of the main window, in the order of Control, which is menu
// order: the one table the control state, the menus, the tray menu and the routing of every
// choice are built from.
const std::array<CommandRow, ControlCount>& commandTable();
inline const CommandRow& commandRow(Control control) {
    return commandTable()[std::size_t(control)];
}
inline const QString& objectName(Control control) {
    return commandRow(control).objectName;
}

// The toolbar's buttons, left to right.
enum class ToolbarButton { Add, Remove, Sep1, Play, Pause, Sep2, Mute, Sep3, About, Exit };

struct ToolbarRow {
    ToolbarButton id;
    // The button's key: its name, and the key of its image.
    QString key;
    bool separator = false;
    QString description;
    QString toolTip;
    // The control whose handler a click runs, whatever that control's enabled flag.
    std::optional<Control> runs;
};

const std::array<ToolbarRow, 10>& toolbarTable();
inline const ToolbarRow& toolbarRow(ToolbarButton button) {
    return toolbarTable()[std::size_t(button)];
}
// Keys of the toolbar's image list, in the list's order.
const QStringList& toolbarImageKeys();

// The main window's client area, in twips.
inline constexpr int ClientWidthTwips = 4695;
inline constexpr int ClientHeightTwips = 2775;

} // namespace sonavek
