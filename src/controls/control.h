#pragma once

#include <cstddef>

namespace sonavek {

// Every named control and menu entry of the main window, and the window itself, in the order
// the window lists them. The names are the ones the window gives its widgets. A button or
// menu entry is also the command it runs: choosing Control::Command2 runs Command2_Click, and
// Control::PlayTray, which the command table says runs as Command2, runs the same.
enum class Control {
    PlayListForm, // the window; its caption is the title
    Picture2,     // the strip at the top holding the toolbar, the slider and its label
    Toolbar1,
    Slider1,
    Label1,
    PlayList,
    // Buttons below the client area: never seen, but their records and clicks count.
    Command1,
    Command4,
    Command2,
    Command3,
    Command5,
    Command6,
    Command7,
    Picture1,
    PicHook,
    Picture3,
    // The File menu.
    filemenu2,
    NewMenu,
    LoadPlayListMenu,
    SavePlayListMenu,
    divide29287,
    AddMenu,
    RemoveMenu,
    MoveUpMenu,
    MoveDownMenu,
    divider93287,
    playmenu2,
    playfromcurrentmenu,
    PauseMenu2,
    divide9281,
    MuteMenu,
    divide372,
    PrevMenu,
    NextMenu,
    Divider911,
    MinTrayMenu,
    divider,
    ExitMenu2,
    // The Help menu.
    HelpMenu,
    HotKeyMenu,
    Divide1,
    MailMeMenu,
    VisitMeMenu,
    divider8237,
    DisclaimerMenu,
    Divide2,
    AboutMenu,
    // The tray menu, shown only as a pop-up at the tray icon.
    TrayPopupMain,
    ExitTray,
    DivideTray5,
    AboutTray,
    DivideTray3,
    NextTray,
    PrevTray,
    divide991,
    MutePopMenu,
    DivideTray4,
    PauseTray,
    PlayCurrentTray,
    PlayTray,
    DivideTray2,
    AddTray,
    DivideTray1,
    SaveTray,
    LoadTray,
    DivideTray6,
    RestoreTray,
};

inline constexpr std::size_t ControlCount = std::size_t(Control::RestoreTray) + 1;

} // namespace sonavek
