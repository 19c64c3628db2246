#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace sonavek::test::sni {

// Drives the test desktop's StatusNotifier tray (tests/support/sni) over the session bus, as
// a person clicking in a KDE or XFCE panel would. Every call waits for its answer while this
// program goes on answering the bus itself.

// Whether the tray's watcher is on the bus.
bool isRunning();
// The items the tray holds: their bus names and paths.
QStringList items();
// A left click on the first item; false when there is none.
bool activate();
// A right click on the first item, for an item that shows its menu itself.
bool contextMenu();
// One entry of the menu an item exports, as a tray that reads the menu shows it.
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
    bool separator = false;
};
// The first item's exported menu (com.canonical.dbusmenu), read by the tray as XFCE's, LXQt's
// and GNOME's trays read it at a right click: brought up to date (AboutToShow), then its
// layout. Empty when the item exports none.
QList<MenuEntry> menuEntries();
// A click on the entry id of that menu, sent by the tray as those trays send it.
bool clickMenuEntry(int id);
// The tray goes away.
bool quit();
// The tray host program, for a test that starts a tray of its own.
QString hostProgram();

} // namespace sonavek::test::sni
