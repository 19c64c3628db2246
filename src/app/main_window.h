#pragma once

#include "controls/control_state.h"
#include "dialogs/about_actions.h"
#include "dialogs/modeless_dialogs.h"
#include "form/command_table.h"
#include "services/window_host.h"

#include <QHash>
#include <QKeyCombination>
#include <QMainWindow>
#include <QPixmap>
#include <optional>

class QAction;
class QKeyEvent;
class QLabel;
class QListView;
class QMenu;
class QSlider;
class QToolBar;

namespace sonavek {

class PlayListForm;

// The main window. It shows what the form's control state, play list and slider hold, and
// hands every user action to the form as the control it came from; it decides nothing itself.
class MainWindow : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds the menus, the toolbar, the tray menu and the controls from the control table,
    // and starts mirroring the form's state.
    void attach(PlayListForm& form, AboutActions aboutActions);
    // The window's part of the form's load: the toolbar's images and flat look, and the
    // background picture.
    void loadWindowSteps();

    void showWindow() override;
    void hideWindow() override;
    void minimizeWindow() override;
    bool isWindowActive() const override;
    void takeForeground() override;
    void requestClose() override;
    void popupTrayMenu() override;
    void showAbout() override;
    void showDisclaimer() override;

    // The widgets of the controls (for tests and the tray menu).
    QAction* action(Control entry) const { return actions_.value(entry); }
    QAction* toolbarButton(ToolbarButton button) const { return toolbarActions_.value(button); }
    QMenu* menu(Control menu) const { return menus_.value(menu); }
    QListView* playListView() const { return playList_; }
    QSlider* volumeSlider() const { return slider_; }
    QLabel* volumeLabel() const { return label_; }
    QToolBar* toolbar() const { return toolbar_; }
    const ModelessDialogs* dialogs() const { return dialogs_.get(); }

signals:
    // The window has closed for good: playback and the hot keys end with it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void mirror(Control control, ControlField field);
    void MakeToolbarFlat();
    // The menu entry whose shortcut a key is, if any.
    std::optional<Control> shortcutEntry(const QKeyEvent& key) const;
    int pixels(int twips) const;

    PlayListForm* form_ = nullptr;
    QWidget* panel_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* label_ = nullptr;
    QListView* playList_ = nullptr;
    QHash<Control, QAction*> actions_;
    QHash<ToolbarButton, QAction*> toolbarActions_;
    QHash<Control, QMenu*> menus_;
    QHash<Control, QWidget*> widgets_; // the seen controls that have records
    QHash<QKeyCombination, Control> shortcuts_;
    std::unique_ptr<ModelessDialogs> dialogs_;
};

} // namespace sonavek
