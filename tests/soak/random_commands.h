#pragma once

#include <QString>
#include <functional>
#include <map>

namespace sonavek::soak {

struct SoakContext;

// One random command at a time, of those that fit what the desktop shows: a Ctrl+Alt hot key,
// an entry of the tray menu, a click on the tray icon, a key typed in the main window, a
// toolbar button, a click in the play list, or closing an About or Disclaimer dialog. Exit
// commands come only when the list has changed, so that the exit prompt (which the answerer
// cancels) keeps the program running.
class RandomCommands {
public:
    explicit RandomCommands(SoakContext& soak);

    // Runs one command and returns what it was, e.g. "hot key ctrl+alt+p".
    QString runOne();
    // How many commands of each kind have run.
    const std::map<QString, int>& counts() const { return counts_; }
    // Tray menus that did not open and close in time.
    int trayMenuMisses() const { return trayMenuMisses_; }

private:
    struct Choice {
        QString kind;
        int weight;
        std::function<QString()> run;
    };

    bool windowShown() const;
    bool iconShown() const;
    bool mayExit() const;
    bool activateWindow();

    QString hotKey();
    QString trayMenu();
    QString trayClick();
    QString windowKey();
    QString toolbarButton();
    QString listClick();
    QString closeDialog();

    SoakContext& soak_;
    std::map<QString, int> counts_;
    int trayMenuMisses_ = 0;
};

} // namespace sonavek::soak
