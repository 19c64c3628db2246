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
// The tray goes away.
bool quit();
// The tray host program, for a test that starts a tray of its own.
QString hostProgram();

} // namespace sonavek::test::sni
