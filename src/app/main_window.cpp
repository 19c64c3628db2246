#include "app/main_window.h"

#include "app/background_widget.h"
#include "app/play_list_view.h"
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "dialogs/twips.h"
#include "form/play_list_form.h"
#include "platform/qt/foreground.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

namespace sonavek {

namespace {

QString imagePath(const QString& key) {
    return QStringLiteral(":/images/toolbar/%1.png").arg(key.toLower());
}

bool isListNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PlayListForm"));
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/images/icon-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

MainWindow::~MainWindow() = default;

int MainWindow::pixels(int twips) const {
    return twipsToPixels(twips, logicalDpiX());
}

void MainWindow::attach(PlayListForm& form, AboutActions aboutActions) {
    form_ = &form;
    dialogs_ = std::make_unique<ModelessDialogs>(std::move(aboutActions));
    buildControls();
    buildMenus();
    buildToolbar();
    connect(&form.controls(), &ControlState::changed, this, &MainWindow::mirror);
    for (const CommandRow& row : commandTable()) {
        mirror(row.id, ControlField::Caption);
        mirror(row.id, ControlField::Enabled);
    }
    // One filter on the application sees every key and click of the window once, before
    // the control it is meant for.
    qApp->installEventFilter(this);
}

void MainWindow::buildControls() {
    auto* client = new BackgroundWidget(this);
    client->setFixedSize(pixels(ClientWidthTwips), pixels(ClientHeightTwips));
    setCentralWidget(client);
    // A fixed single border: the window is exactly as large as its menu bar and client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto place = [this](QWidget* widget, Control control) {
        const CommandRow& row = commandRow(control);
        widget->setGeometry(pixels(row.twips.x()), pixels(row.twips.y()), pixels(row.twips.width()),
                            pixels(row.twips.height()));
        widget->setObjectName(row.objectName);
    };

    panel_ = new QWidget(client);
    place(panel_, Control::Picture2);
    panel_->setAutoFillBackground(true);

    toolbar_ = new QToolBar(panel_);
    place(toolbar_, Control::Toolbar1);

    slider_ = new QSlider(Qt::Horizontal, panel_);
    place(slider_, Control::Slider1);
    slider_->setToolTip(QStringLiteral("Volume Control"));
    // Screen readers name a control by its accessible name only; the tool tip is read as its
    // description.
    slider_->setAccessibleName(QStringLiteral("Volume"));
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    SliderModel& model = form_->slider();
    slider_->setRange(model.minimum(), model.maximum());
    slider_->setValue(model.value());
    connect(&model, &SliderModel::rangeChanged, slider_, &QSlider::setRange);
    connect(&model, &SliderModel::valueChanged, slider_, &QSlider::setValue);
    connect(slider_, &QSlider::valueChanged, &model, &SliderModel::setValue);

    label_ = new QLabel(panel_);
    place(label_, Control::Label1);
    // Read as the level it shows (the slider's value), with what that number is.
    label_->setAccessibleDescription(QStringLiteral("Volume level"));

    playList_ = new PlayListView(client);
    place(playList_, Control::PlayList);
    playList_->setModel(&form_->playList());
    playList_->setSelectionModel(form_->playList().selection());
    playList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    playList_->setUniformItemSizes(true);
    playList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its entries read as the paths they show.
    playList_->setAccessibleName(QStringLiteral("Play list"));
    playList_->setFocus();

    widgets_ = {{Control::Slider1, slider_},
                {Control::Label1, label_},
                {Control::PlayList, playList_},
                {Control::Toolbar1, toolbar_}};
}

void MainWindow::buildMenus() {
    for (const CommandRow& row : commandTable()) {
        if (row.kind == ControlKind::Menu) {
            // The tray menu is a menu of the window that never shows in the menu bar.
            QMenu* menu =
                row.visible ? menuBar()->addMenu(row.caption) : new QMenu(row.caption, this);
            menu->setObjectName(row.objectName);
            menus_.insert(row.id, menu);
            connect(menu, &QMenu::aboutToShow, this,
                    [this, id = row.id] { form_->menuOpening(id); });
            continue;
        }
        if (row.kind != ControlKind::MenuEntry && row.kind != ControlKind::Separator)
            continue;
        QMenu* menu = menus_.value(*row.menu);
        QAction* action = row.kind == ControlKind::Separator ? menu->addSeparator()
                                                             : menu->addAction(row.caption);
        action->setObjectName(row.objectName);
        if (!row.shortcut.isEmpty()) {
            const QKeySequence shortcut(row.shortcut, QKeySequence::PortableText);
            action->setShortcut(shortcut);
            shortcuts_.insert(shortcut[0], row.id);
            // Shortcuts also work while the play list has the focus and would take the key
            // for itself (Ctrl+A adds files rather than selecting all).
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        if (row.kind == ControlKind::MenuEntry)
            connect(action, &QAction::triggered, this, [this, id = row.id] { form_->choose(id); });
        actions_.insert(row.id, action);
    }
}

void MainWindow::buildToolbar() {
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Seven 32-pixel images and three separators share a narrow window: no room to spare.
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(0);
    for (const ToolbarRow& button : toolbarTable()) {
        QAction* action =
            button.separator ? toolbar_->addSeparator() : toolbar_->addAction(button.description);
        action->setObjectName(button.key);
        if (!button.separator) {
            action->setToolTip(button.toolTip);
            connect(action, &QAction::triggered, this,
                    [this, id = button.id] { form_->Toolbar1_ButtonClick(id); });
        }
        toolbarActions_.insert(button.id, action);
    }
    toolbar_->resize(toolbar_->width(), toolbar_->sizeHint().height());
}

void MainWindow::loadWindowSteps() {
    // The image list, keyed; each button takes the image with its own key, and the
    // separators, having none, take nothing.
    QHash<QString, QIcon> imageList;
    for (const QString& key : toolbarImageKeys())
        imageList.insert(key, QIcon(imagePath(key)));
    for (const ToolbarRow& button : toolbarTable()) {
        auto image = imageList.constFind(button.key);
        if (image != imageList.constEnd())
            toolbarActions_.value(button.id)->setIcon(*image);
    }
    adjustSize();
    toolbar_->resize(frameGeometry().width(), toolbar_->height());
    MakeToolbarFlat();
    static_cast<BackgroundWidget*>(centralWidget())
        ->setPicture(QPixmap(QStringLiteral(":/images/background.png")));
}

void MainWindow::MakeToolbarFlat() {
    // Buttons without raised edges until the pointer is over them.
    for (QAction* action : toolbar_->actions())
        if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action)))
            button->setAutoRaise(true);
    toolbar_->update();
}

void MainWindow::mirror(Control control, ControlField field) {
    const ControlState& controls = form_->controls();
    if (control == Control::PlayListForm) {
        if (field == ControlField::Caption)
            setWindowTitle(controls.caption(control));
        return;
    }
    if (QAction* action = actions_.value(control)) {
        if (field == ControlField::Caption && !action->isSeparator())
            action->setText(controls.caption(control));
        else if (field == ControlField::Enabled)
            action->setEnabled(controls.isEnabled(control));
        return;
    }
    if (QMenu* menu = menus_.value(control)) {
        if (field == ControlField::Caption)
            menu->setTitle(controls.caption(control));
        else if (field == ControlField::Enabled)
            menu->setEnabled(controls.isEnabled(control));
        return;
    }
    QWidget* widget = widgets_.value(control);
    if (!widget)
        return; // the never-seen buttons and pictures are records only
    if (field == ControlField::Enabled)
        widget->setEnabled(controls.isEnabled(control));
    else if (field == ControlField::Caption && widget == label_)
        label_->setText(controls.caption(control));
}

std::optional<Control> MainWindow::shortcutEntry(const QKeyEvent& key) const {
    const QKeyCombination combination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    const auto found = shortcuts_.constFind(combination);
    if (found == shortcuts_.constEnd())
        return std::nullopt;
    return *found;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!form_)
        return false;
    const bool keyEvent =
        event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // A key comes here once per widget it passes on its way up; it counts at the focus widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (keyEvent && widget && widget->window() == this && widget == QApplication::focusWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<Control> entry = shortcutEntry(*key);
        if (event->type() == QEvent::ShortcutOverride) {
            // A File menu entry's key brings the menu's entries up to date first, as opening
            // the menu would; the entry then runs if that left it enabled.
            if (entry && commandRow(*entry).menu == Control::filemenu2)
                form_->menuOpening(Control::filemenu2);
            return false;
        }
        // The key of a disabled entry does nothing: it does not reach the list either.
        if (entry && !form_->controls().isEnabled(*entry))
            return true;
        // Key preview: each typed character reaches the form once, before the focused control,
        // which still gets it afterwards. With Ctrl, Alt or Meta a key types nothing.
        const bool typed =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            key->text().size() == 1 && key->text().at(0).isPrint();
        if (typed)
            form_->Form_KeyPress(key->text().at(0));
    }
    if (event->type() == QEvent::KeyPress && watched == playList_ &&
        isListNavigationKey(static_cast<QKeyEvent*>(event)->key()))
        form_->PlayList_Click();
    else if (event->type() == QEvent::MouseButtonRelease && watched == playList_->viewport())
        form_->PlayList_Click();
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    if (form_)
        form_->Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void MainWindow::showWindow() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Shown again before the system took the keyboard focus away after the hide, the window
    // still has it and no news of a focus change comes; but the hide made Qt forget that the
    // window is active, and keys and shortcuts would find nothing to go to.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

void MainWindow::hideWindow() {
    hide();
}

void MainWindow::minimizeWindow() {
    showMinimized();
}

bool MainWindow::isWindowActive() const {
    return isVisible() && !isMinimized() && isActiveWindow();
}

void MainWindow::takeForeground() {
    sonavek::takeForeground(*this);
}

void MainWindow::requestClose() {
    close();
}

void MainWindow::popupTrayMenu() {
    menus_.value(Control::TrayPopupMain)->exec(QCursor::pos());
}

void MainWindow::showAbout() {
    dialogs_->showAbout();
}

void MainWindow::showDisclaimer() {
    dialogs_->showDisclaimer();
}

} // namespace sonavek
