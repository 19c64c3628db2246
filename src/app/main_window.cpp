#include "app/main_window.h"

#include "app/background_widget.h"
#include "form/control_inventory.h"
#include "form/play_list_form.h"
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "dialogs/twips.h"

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
    dialogs_ = std::make_unique<ModelessDialogs>(this, std::move(aboutActions));
    buildControls();
    buildMenus();
    buildToolbar();
    connect(&form.controls(), &ControlState::changed, this, &MainWindow::mirror);
    for (const QString& name : form.controls().names()) {
        mirror(name, ControlField::Caption);
        mirror(name, ControlField::Enabled);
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

    auto place = [this](QWidget* widget, const QString& name) {
        for (const ControlSpec& spec : controlInventory())
            if (spec.name == name)
                widget->setGeometry(pixels(spec.twips.x()), pixels(spec.twips.y()),
                                    pixels(spec.twips.width()), pixels(spec.twips.height()));
        widget->setObjectName(name);
    };

    panel_ = new QWidget(client);
    place(panel_, QStringLiteral("Picture2"));
    panel_->setAutoFillBackground(true);

    toolbar_ = new QToolBar(panel_);
    place(toolbar_, QStringLiteral("Toolbar1"));

    slider_ = new QSlider(Qt::Horizontal, panel_);
    place(slider_, QStringLiteral("Slider1"));
    slider_->setToolTip(QStringLiteral("Volume Control"));
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    SliderModel& model = form_->slider();
    slider_->setRange(model.minimum(), model.maximum());
    slider_->setValue(model.value());
    connect(&model, &SliderModel::rangeChanged, slider_, &QSlider::setRange);
    connect(&model, &SliderModel::valueChanged, slider_, &QSlider::setValue);
    connect(slider_, &QSlider::valueChanged, &model, &SliderModel::setValue);

    label_ = new QLabel(panel_);
    place(label_, QStringLiteral("Label1"));

    playList_ = new QListView(client);
    place(playList_, QStringLiteral("PlayList"));
    playList_->setModel(&form_->playList());
    playList_->setSelectionModel(form_->playList().selection());
    playList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    playList_->setUniformItemSizes(true);
    playList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    playList_->setFocus();

    for (QWidget* widget : {static_cast<QWidget*>(slider_), static_cast<QWidget*>(label_),
                            static_cast<QWidget*>(playList_), static_cast<QWidget*>(toolbar_)})
        widgets_.insert(widget->objectName(), widget);
}

void MainWindow::buildMenus() {
    QMenu* current = nullptr;
    for (const ControlSpec& spec : controlInventory()) {
        if (spec.kind == ControlKind::Menu) {
            // The tray menu is a menu of the window that never shows in the menu bar.
            current = spec.name == MenuName::Tray ? new QMenu(spec.caption, this)
                                                  : menuBar()->addMenu(spec.caption);
            current->setObjectName(spec.name);
            menus_.insert(spec.name, current);
            connect(current, &QMenu::aboutToShow, this,
                    [this, name = spec.name] { form_->menuOpening(name); });
            continue;
        }
        if (spec.kind != ControlKind::MenuEntry && spec.kind != ControlKind::Separator)
            continue;
        QAction* action = spec.kind == ControlKind::Separator ? current->addSeparator()
                                                              : current->addAction(spec.caption);
        action->setObjectName(spec.name);
        if (!spec.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(spec.shortcut, QKeySequence::PortableText));
            // Shortcuts also work while the play list has the focus and would take the key
            // for itself (Ctrl+A adds files rather than selecting all).
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
        if (spec.kind == ControlKind::MenuEntry)
            connect(action, &QAction::triggered, this,
                    [this, name = spec.name] { form_->trigger(name); });
        actions_.insert(spec.name, action);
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
    for (const ToolbarButtonSpec& button : toolbarButtons()) {
        QAction* action =
            button.separator ? toolbar_->addSeparator() : toolbar_->addAction(button.description);
        action->setObjectName(button.key);
        if (!button.separator) {
            action->setToolTip(button.toolTip);
            connect(action, &QAction::triggered, this,
                    [this, key = button.key] { form_->Toolbar1_ButtonClick(key); });
        }
        toolbarActions_.insert(button.key, action);
    }
    toolbar_->resize(toolbar_->width(), toolbar_->sizeHint().height());
}

void MainWindow::loadWindowSteps() {
    // The image list, keyed; each button takes the image with its own key, and the
    // separators, having none, take nothing.
    QHash<QString, QIcon> imageList;
    for (const QString& key : toolbarImageKeys())
        imageList.insert(key, QIcon(imagePath(key)));
    for (const ToolbarButtonSpec& button : toolbarButtons()) {
        auto image = imageList.constFind(button.key);
        if (image != imageList.constEnd())
            toolbarActions_.value(button.key)->setIcon(*image);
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

void MainWindow::mirror(const QString& name, ControlField field) {
    const ControlState& controls = form_->controls();
    if (name == QLatin1String("PlayListForm")) {
        if (field == ControlField::Caption)
            setWindowTitle(controls.caption(name));
        return;
    }
    if (QAction* action = actions_.value(name)) {
        if (field == ControlField::Caption && !action->isSeparator())
            action->setText(controls.caption(name));
        else if (field == ControlField::Enabled)
            action->setEnabled(controls.isEnabled(name));
        else
            action->setVisible(controls.isVisible(name));
        return;
    }
    if (QMenu* menu = menus_.value(name)) {
        if (field == ControlField::Caption)
            menu->setTitle(controls.caption(name));
        else if (field == ControlField::Enabled)
            menu->setEnabled(controls.isEnabled(name));
        return;
    }
    QWidget* widget = widgets_.value(name);
    if (!widget)
        return; // the never-seen buttons and pictures are records only
    if (field == ControlField::Enabled)
        widget->setEnabled(controls.isEnabled(name));
    else if (field == ControlField::Caption && widget == label_)
        label_->setText(controls.caption(name));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!form_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Key preview: each typed character reaches the form once, before the focused control,
        // which still gets it afterwards.
        if (widget && widget->window() == this && widget == QApplication::focusWidget() &&
            key->text().size() == 1 && key->text().at(0).isPrint())
            form_->Form_KeyPress(key->text().at(0).unicode());
        if (watched == playList_ && isListNavigationKey(key->key()))
            form_->run(QStringLiteral("PlayList_Click"));
    } else if (event->type() == QEvent::MouseButtonRelease && watched == playList_->viewport()) {
        form_->run(QStringLiteral("PlayList_Click"));
    }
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
}

void MainWindow::hideWindow() {
    hide();
}

void MainWindow::minimizeWindow() {
    showMinimized();
}

void MainWindow::removeFromTaskList() {
    // A hidden window has no entry in the task list on X11 or Wayland: hiding did it.
}

void MainWindow::requestClose() {
    close();
}

void MainWindow::popupTrayMenu() {
    menus_.value(MenuName::Tray)->exec(QCursor::pos());
}

void MainWindow::showAbout() {
    dialogs_->showAbout();
}

void MainWindow::showDisclaimer() {
    dialogs_->showDisclaimer();
}

} // namespace sonavek
