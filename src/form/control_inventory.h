#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace sonavek {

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

// One named control or menu entry of the main window, as it starts.
struct ControlSpec {
    QString name;
    ControlKind kind;
    QString caption;
    bool enabled = true;
    bool visible = true;
    QString menu;     // for menu entries and separators: the menu's name
    QString shortcut; // portable key sequence text, e.g. "Ctrl+N", "F5"; empty for none
    QRect twips;      // place and size in twips, where the control has one
};

// A toolbar button, left to right. Separators have a key only.
struct ToolbarButtonSpec {
    QString key;
    bool separator = false;
    QString description;
    QString toolTip;
};

namespace MenuName {
inline const QString File = QStringLiteral("filemenu2");
inline const QString Help = QStringLiteral("HelpMenu");
inline const QString Tray = QStringLiteral("TrayPopupMain");
} // namespace MenuName

// Every control and menu entry of the main window, in menu order: the one table from which
// the control state, the menus, the toolbar and the tray menu are all built.
const QList<ControlSpec>& controlInventory();
const QList<ToolbarButtonSpec>& toolbarButtons();
// Keys of the toolbar's image list, in the list's order.
const QStringList& toolbarImageKeys();

// The main window's client area, in twips.
inline constexpr int ClientWidthTwips = 4695;
inline constexpr int ClientHeightTwips = 2775;

} // namespace sonavek
