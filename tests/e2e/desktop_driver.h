#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace sonavek::test {

// Drives the test desktop like a person would: keys and clicks go through the X server with
// xdotool, so they take the same road as a user's (grabs, focus, the tray host).
namespace desktop {

// How long one step of the desktop (a click reaching a menu, a window showing, a key taking
// effect) may take on a heavily loaded machine before a test gives up on it.
inline constexpr int Patience = 30000;

// Runs xdotool with the arguments; true when it succeeded.
// Waits until the window has the keyboard focus, so that keys typed next reach it.
// QTest::qWaitForWindowActive answers at once for a window shown again after a hide: Qt keeps
// the hidden window as its focus window until the X server moves the focus elsewhere.
bool waitForActive(QWidget* window, int timeoutMs = Patience);

bool xdotool(const QStringList& arguments);
// Presses and releases a key combination in the focused window, e.g. "ctrl+alt+p".
bool key(const QString& combination);
// Types a desktop-wide hot key as a person does: Ctrl and Alt down, the key down and up,
// then Ctrl and Alt up. The key must be let go while Ctrl and Alt are still held.
bool hotKey(const QString& key);
// Holds a combination down, then releases the last key after `holdMs`.
bool holdKey(const QString& modifiers, const QString& key, int holdMs);
void click(QPoint global, int button, int repeat = 1);

// Where the tray host shows an icon; an empty rectangle when it holds none. Asked of the X
// server, not of the icon itself. The test desktop's tray holds only this program's icon.
QRect trayIconGeometry();

// The visible top-level widgets of this program (dialogs and message boxes included).
QList<QWidget*> visibleWindows();

// Waits for a modal widget of type T (a message box, a file dialog) and hands it to answer.
// Runs inside the nested event loop that shows it. Gives up after timeoutMs.
void whenModal(const std::function<bool(QWidget*)>& answer, int timeoutMs = Patience);
// The same for a pop-up menu: menus opened with exec() block until they close, so what a test
// does with one must run inside the menu's own event loop.
void whenPopup(const std::function<bool(QWidget*)>& act, int timeoutMs = Patience);

// What a message box showed, and which other windows of this program showed with it.
struct SeenMessageBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QWidget*> otherWindows;
};
// Waits for the next message box, records it and presses its OK button (or closes it). The
// record stays empty until a box has shown.
std::shared_ptr<std::optional<SeenMessageBox>> answerNextMessageBox(int timeoutMs = Patience);

// Runs a program to its end, this program's events going on meanwhile, and returns what it
// wrote on its standard output.
QString commandOutput(const QString& program, const QStringList& arguments);

// Opens menu with open() (a right click on the tray icon, a call over the bus) and, once it is
// on screen, runs act on it; act must choose from the menu or dismiss it. On a busy desktop a
// menu now and then closes again before it is on screen: like a user whose menu flashes away,
// this opens it again. openMayBeLost: open() may not reach the program (a click the icon was
// not ready for), so it is made again when the menu has not shown within seconds. False when
// open() failed, or act never ran or the menu stayed open within timeoutMs.
bool withPopupMenu(QMenu* menu, const std::function<bool()>& open,
                   const std::function<void(QMenu*)>& act, int timeoutMs = Patience,
                   bool openMayBeLost = false);

// Counts how often a menu was made ready to show since it last closed: a right click must
// open it, and bring it up to date, once (a menu that flashed away is opened again).
class MenuOpenings {
public:
    explicit MenuOpenings(QMenu* menu);
    int sinceLastClosed() const { return count_; }

private:
    QObject connections_;
    int count_ = 0;
};

// Right-clicks the tray icon and, once menu opens, clicks entry in it. False when the menu
// did not open and close again within timeoutMs.
bool chooseFromTrayMenu(QMenu* menu, QAction* entry, int timeoutMs = Patience);

// Answers a file dialog as a person would: goes to folder, types the names into the file-name
// field (each in quotes, so that several are chosen at once) and presses Return. True once
// the dialog has closed; false when modal is not a file dialog or it stayed open.
bool chooseFiles(QWidget* modal, const QString& folder, const QStringList& names);

} // namespace desktop

} // namespace sonavek::test
