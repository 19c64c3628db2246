#pragma once

namespace sonavek {

// What the logic asks of the main window and its dialogs, apart from control states.
// Contract: every call returns after doing its part; popupTrayMenu() returns when the menu
// has closed. requestClose() runs the closing (with its save question) before returning.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Visible, normal (not minimised) and active.
    virtual void showWindow() = 0;
    // Hidden, and with it out of the task list (the taskbar and the task switcher).
    virtual void hideWindow() = 0;
    virtual void minimizeWindow() = 0;
    // Shown, not minimised, and the window the user works in.
    virtual bool isWindowActive() const = 0;
    // Lets the program come in front of the one the user works in, so that what it shows next
    // (the window, the tray menu, a message box) takes the keyboard instead of waiting behind
    // it. Asked for right before showing such a thing; does nothing while the program is in
    // front already.
    virtual void takeForeground() = 0;
    virtual void requestClose() = 0;
    // Opens the tray menu at the pointer; its opening runs the tray menu update first.
    virtual void popupTrayMenu() = 0;
    // Modeless, one instance each: a second call shows and activates the same dialog.
    virtual void showAbout() = 0;
    virtual void showDisclaimer() = 0;
};

} // namespace sonavek
