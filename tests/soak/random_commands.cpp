/*
 * Performs one random user action per call to runOne, chosen by weight from those that fit the
 * program's current state. Hot keys are always offered, tray actions while the icon shows, and
 * window keys, toolbar buttons and list clicks while the window is visible and not minimized.
 * Escape is offered for a visible About or disclaimer dialog. Commands that exit are offered only
 * when mayExit holds. Each action returns a line that says what it did or why it could not act,
 * and counts_ tallies the kinds picked.
 */
#include "random_commands.h"

#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"
#include "soak_context.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace sonavek::soak {

namespace desktop = test::desktop;

RandomCommands::RandomCommands(SoakContext& soak) : soak_(soak) {}

QString RandomCommands::runOne() {
    // The weights are relative: with everything but the dialog available, the total is
    // 30+20+5+25+10+7 = 97.
    std::vector<Choice> choices = {{QStringLiteral("hot key"), 30, [this] { return hotKey(); }}};
    if (iconShown()) {
        choices.push_back({QStringLiteral("tray menu"), 20, [this] { return trayMenu(); }});
        choices.push_back({QStringLiteral("tray click"), 5, [this] { return trayClick(); }});
    }
    if (windowShown()) {
        choices.push_back({QStringLiteral("window key"), 25, [this] { return windowKey(); }});
        choices.push_back({QStringLiteral("toolbar"), 10, [this] { return toolbarButton(); }});
        if (soak_.app.form().playList().count() > 0)
            choices.push_back({QStringLiteral("list click"), 7, [this] { return listClick(); }});
    }
    const ModelessDialogs* dialogs = soak_.app.window().dialogs();
    if ((dialogs->about() && dialogs->about()->isVisible()) ||
        (dialogs->disclaimer() && dialogs->disclaimer()->isVisible()))
        choices.push_back({QStringLiteral("close dialog"), 4, [this] { return closeDialog(); }});

    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    // The roll falls in [0, total) and walks the list subtracting weights: with total 97, a roll
    // of 52 passes hot key (22 left) and tray menu (2 left), then picks tray click since 2 < 5.
    int roll = int(soak_.random.bounded(total));
    for (const Choice& c : choices) {
        if (roll < c.weight) {
            ++counts_[c.kind];
            return c.run();
        }
        roll -= c.weight;
    }
    // Never reached, as the roll is always below the total, which is at least 30.
    return {};
}

bool RandomCommands::windowShown() const {
    const MainWindow& window = soak_.app.window();
    // A minimized window counts as hidden, since keys and clicks aimed at it would not reach it.
    return window.isVisible() && !window.isMinimized();
}

bool RandomCommands::iconShown() const {
    return soak_.app.trayIcon().icon().isVisible();
}

bool RandomCommands::mayExit() const {
    // True when the play list storage reports a change; every exit command below depends on it.
    return soak_.app.form().storage().PlayListChanged();
}

// Keys go to the focused window; the About dialog, say, may have taken the focus.
bool RandomCommands::activateWindow() {
    MainWindow& window = soak_.app.window();
    window.activateWindow();
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); }, desktop::Patience);
}

QString RandomCommands::hotKey() {
    // The letters go to desktop::hotKey, which the result text names as Ctrl+Alt combinations; "x"
    // is added only under mayExit.
    QStringList keys = {"p", "s", "m", "r", "KP_Add", "KP_Subtract"};
    if (mayExit())
        keys << QStringLiteral("x");
    const QString key = soak_.pick(keys);
    desktop::hotKey(key);
    return QStringLiteral("hot key ctrl+alt+") + key;
}

QString RandomCommands::trayMenu() {
    const QRect icon = desktop::trayIconGeometry();
    // An invalid rectangle means the icon was not found in the tray.
    if (!icon.isValid())
        return QStringLiteral("tray menu: no icon in the tray");
    MainWindow& window = soak_.app.window();
    QMenu* menu = window.menu(Control::TrayPopupMain);
    QAction* exit = window.action(Control::ExitTray);
    const bool mayExit = this->mayExit();
    // Shared so the popup callback and this function see the same values, whichever of them
    // finishes last.
    auto chosen = std::make_shared<QString>();
    auto opened = std::make_shared<bool>(false);
    // The menu blocks in exec() once open: the choice is made inside it, from the entries its
    // opening left enabled.
    desktop::whenPopup([this, menu, exit, mayExit, chosen, opened](QWidget* popup) {
        if (popup != menu)
            return false;
        *opened = true;
        QList<QAction*> entries;
        for (QAction* a : menu->actions())
            if (a->isEnabled() && a->isVisible() && !a->isSeparator() && (a != exit || mayExit))
                entries << a;
        // Escape is chosen one time in ten, and also whenever no entry is left to click.
        if (entries.isEmpty() || soak_.chance(10)) {
            *chosen = QStringLiteral("Escape");
            desktop::key(QStringLiteral("Escape"));
        } else {
            QAction* entry = soak_.pick(entries);
            *chosen = entry->objectName();
            desktop::click(menu->mapToGlobal(menu->actionGeometry(entry).center()), 1);
        }
        return true;
    });
    desktop::click(icon.center(), 3);
    // A miss counts both a menu that never opened and one still open at the deadline.
    if (!QTest::qWaitFor([menu, opened] { return *opened && !menu->isVisible(); },
                         desktop::Patience)) {
        ++trayMenuMisses_;
        return QStringLiteral("tray menu: did not open and close in time");
    }
    return QStringLiteral("tray menu ") + *chosen;
}

QString RandomCommands::trayClick() {
    const QRect icon = desktop::trayIconGeometry();
    if (!icon.isValid())
        return QStringLiteral("tray click: no icon in the tray");
    const bool twice = soak_.chance(70);
    // The third argument is the number of clicks: about 70% are double-clicks.
    desktop::click(icon.center(), 1, twice ? 2 : 1);
    return twice ? QStringLiteral("tray double-click") : QStringLiteral("tray click");
}

QString RandomCommands::windowKey() {
    static const QStringList keys = {"ctrl+n", "ctrl+l", "ctrl+s", "ctrl+a",     "ctrl+r", "ctrl+u",
                                     "ctrl+d", "ctrl+p", "ctrl+c", "P",          "ctrl+m", "F5",
                                     "ctrl+k", "M",      "ctrl+v", "D",          "A",      "k",
                                     "m",      "Up",     "Down",   "shift+Down", "Home",   "End"};
    QStringList allowed = keys;
    if (mayExit())
        allowed << QStringLiteral("ctrl+x");
    const QString key = soak_.pick(allowed);
    if (!activateWindow())
        return QStringLiteral("window key %1: the window did not take the focus").arg(key);
    // The arrow keys move through the list only while it has the focus; a click gives it.
    const bool navigation = key.endsWith(QLatin1String("Up")) ||
                            key.endsWith(QLatin1String("Down")) || key == QLatin1String("Home") ||
                            key == QLatin1String("End");
    // The click lands 4 px above the bottom of the viewport to give the list the focus; it may
    // also select the entry there.
    if (navigation && !soak_.app.window().playListView()->hasFocus()) {
        QWidget* list = soak_.app.window().playListView()->viewport();
        desktop::click(list->mapToGlobal(QPoint(list->width() / 2, list->height() - 4)), 1);
    }
    desktop::key(key);
    return QStringLiteral("window key ") + key;
}

QString RandomCommands::toolbarButton() {
    QList<ToolbarButton> buttons = {ToolbarButton::Add,  ToolbarButton::Remove,
                                    ToolbarButton::Play, ToolbarButton::Pause,
                                    ToolbarButton::Mute, ToolbarButton::About};
    if (mayExit())
        buttons << ToolbarButton::Exit;
    const ToolbarButton button = soak_.pick(buttons);
    MainWindow& window = soak_.app.window();
    QWidget* widget = window.toolbar()->widgetForAction(window.toolbarButton(button));
    desktop::click(widget->mapToGlobal(widget->rect().center()), 1);
    return QStringLiteral("toolbar ") + toolbarRow(button).key;
}

QString RandomCommands::listClick() {
    QListView* view = soak_.app.window().playListView();
    const int count = soak_.app.form().playList().count();
    // A row in [0, count); runOne offers this action only when count is above zero.
    const QModelIndex entry = view->model()->index(int(soak_.random.bounded(count)), 0);
    view->scrollTo(entry);
    desktop::click(view->viewport()->mapToGlobal(view->visualRect(entry).center()), 1);
    return QStringLiteral("list click on entry %1").arg(entry.row());
}

QString RandomCommands::closeDialog() {
    const ModelessDialogs* dialogs = soak_.app.window().dialogs();
    // Guarded: a dialog closes itself, and is deleted, whenever it is told to.
    const QPointer<QWidget> dialog = dialogs->about() && dialogs->about()->isVisible()
                                         ? static_cast<QWidget*>(dialogs->about())
                                         : static_cast<QWidget*>(dialogs->disclaimer());
    if (!dialog)
        return QStringLiteral("close dialog: it had gone");
    // The class name is read before Escape, which may delete the dialog.
    const QString name = QString::fromLatin1(dialog->metaObject()->className());
    dialog->activateWindow();
    // The wait also ends if the dialog is deleted meanwhile, which the second check then reports.
    if (!QTest::qWaitFor([dialog] { return !dialog || dialog->isActiveWindow(); },
                         desktop::Patience) ||
        !dialog)
        return QStringLiteral("close dialog: it did not take the focus");
    desktop::key(QStringLiteral("Escape"));
    return QStringLiteral("close dialog ") + name;
}

} // namespace sonavek::soak
