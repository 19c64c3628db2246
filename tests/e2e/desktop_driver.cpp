#include "desktop_driver.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace sonavek::test::desktop {

namespace {

// Waits for a process while this program's own events go on: a program that talks to this one
// (over the bus, say) needs it to answer before it can end. (waitForFinished() is false once
// the process has ended, so the state is what tells.)
void waitPumpingEvents(QProcess& process) {
    while (process.state() != QProcess::NotRunning)
        if (!process.waitForFinished(10))
            QCoreApplication::processEvents();
}

// Runs a program that only talks to the X server, and waits for it without handling this
// program's events: what its input opens (a menu's own event loop, a modal box) must not start
// nested inside this wait, where the step that answers it could never run. A handler armed
// beforehand (whenPopup, whenModal) answers it once the caller's wait goes on.
bool runToTheEnd(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(Patience)) {
        process.kill();
        process.waitForFinished(Patience);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool waitForActive(QWidget* window, int timeoutMs) {
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return QTest::qWaitFor(
        [window, onX11] {
            if (!window->isActiveWindow() || !window->windowHandle() ||
                !window->windowHandle()->isActive())
                return false;
            // Typed keys go where the X server has the focus, which may come after Qt's news.
            return !onX11 ||
                   commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")})
                           .trimmed()
                           .toULongLong() == window->winId();
        },
        timeoutMs);
}

bool xdotool(const QStringList& arguments) {
    return runToTheEnd(QStringLiteral("xdotool"), arguments, nullptr);
}

bool key(const QString& combination) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), combination});
}

bool hotKey(const QString& keyName) {
    return xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt"),
                    QStringLiteral("keydown"), keyName, QStringLiteral("keyup"), keyName,
                    QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
}

bool holdKey(const QString& modifiers, const QString& keyName, int holdMs) {
    const QString down = modifiers.isEmpty() ? keyName : modifiers + QLatin1Char('+') + keyName;
    bool ok = xdotool({QStringLiteral("keydown"), down});
    ok = xdotool({QStringLiteral("sleep"), QString::number(holdMs / 1000.0)}) && ok;
    ok = xdotool({QStringLiteral("keyup"), keyName}) && ok;
    if (!modifiers.isEmpty())
        ok = xdotool({QStringLiteral("keyup"), modifiers}) && ok;
    return ok;
}

void click(QPoint global, int button, int repeat) {
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
             QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

namespace {

// What a program that asks the X server something wrote.
QString run(const QString& program, const QStringList& arguments) {
    QString output;
    runToTheEnd(program, arguments, &output);
    return output;
}

} // namespace

QString commandOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    waitPumpingEvents(process);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QRect trayIconGeometry() {
    // The tray host's panel holds each embedded icon in a child window, listed with its
    // absolute place: '0x200026 (has no name): ()  22x30+77+1  +1257+769'. The 1x1 children
    // are the host's own. XFCE's panel holds its status tray in one such child, which is as
    // wide as the icons it shows: the test desktop's tray holds only this program's.
    static const QRegularExpression child(
        QStringLiteral(R"(^\s+0x[0-9a-f]+ .*\s(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"),
        QRegularExpression::MultilineOption);
    QStringList panels;
    for (const QString& host : {QStringLiteral("trayer"), QStringLiteral("xfce4-panel")})
        panels << run(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--class"), host})
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& panel : panels) {
        const QString tree =
            run(QStringLiteral("xwininfo"),
                {QStringLiteral("-children"), QStringLiteral("-id"), panel.trimmed()});
        for (const QRegularExpressionMatch& m : child.globalMatch(tree)) {
            const QRect place(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                              m.captured(2).toInt());
            if (place.width() > 1 && place.height() > 1)
                return place;
        }
    }
    return {};
}

QList<QWidget*> visibleWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        // Window types are values, not bits (ToolTip shares a bit with every window), and the
        // tray icon's own widget is a top-level window on X11 but no window of the program's.
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
            !w->inherits("QSystemTrayIconSys"))
            windows << w;
    return windows;
}

namespace {

void whenShown(const std::function<QWidget*()>& find, const std::function<bool(QWidget*)>& act,
               int timeoutMs) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<qint64>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, act, started, timeoutMs] {
        *started += timer->interval();
        QWidget* shown = find();
        if ((shown && shown->isVisible() && act(shown)) || *started > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

void whenModal(const std::function<bool(QWidget*)>& answer, int timeoutMs) {
    whenShown([] { return QApplication::activeModalWidget(); }, answer, timeoutMs);
}

void whenPopup(const std::function<bool(QWidget*)>& act, int timeoutMs) {
    // Shown is not yet on screen: a click sent before the X server has mapped the menu lands
    // beside it and closes it. Exposed, it takes clicks.
    whenShown(
        []() -> QWidget* {
            QWidget* popup = QApplication::activePopupWidget();
            return popup && popup->windowHandle() && popup->windowHandle()->isExposed() ? popup
                                                                                        : nullptr;
        },
        act, timeoutMs);
}

std::shared_ptr<std::optional<SeenMessageBox>> answerNextMessageBox(int timeoutMs) {
    auto seen = std::make_shared<std::optional<SeenMessageBox>>();
    whenModal(
        [seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            QList<QWidget*> others = visibleWindows();
            others.removeAll(box);
            *seen = SeenMessageBox{box->windowTitle(), box->text(), box->icon(), others};
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return true;
        },
        timeoutMs);
    return seen;
}

namespace {

// Runs this program's events until done() holds; false if it did not within timeoutMs.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// How long a menu may take to show after it was asked for before it is asked for again.
constexpr int MenuShowsWithin = 10000;

} // namespace

bool withPopupMenu(QMenu* menu, const std::function<bool()>& open,
                   const std::function<void(QMenu*)>& act, int timeoutMs, bool openMayBeLost) {
    auto acted = std::make_shared<bool>(false);
    whenPopup(
        [menu, act, acted](QWidget* popup) {
            if (popup != menu)
                return false;
            *acted = true;
            act(menu);
            return true;
        },
        timeoutMs);
    int closed = 0;
    QObject whileOpening;
    QObject::connect(menu, &QMenu::aboutToHide, &whileOpening, [&closed] { ++closed; });
    const QDeadlineTimer deadline(timeoutMs);
    while (!*acted && !deadline.hasExpired()) {
        const int closedBefore = closed;
        if (!open())
            return false;
        // The menu runs its own event loop inside this wait, and act inside that. An open()
        // that may never have reached the menu (a click the icon was not ready to take) is made
        // again once the menu has had a good while to show and has not; one that surely
        // arrives is never made twice, as a second request would open the menu anew under
        // the click that acts on it.
        const QDeadlineTimer attempt(
            openMayBeLost ? std::min<qint64>(MenuShowsWithin, deadline.remainingTime())
                          : deadline.remainingTime());
        waitUntil(
            [&] {
                return *acted || closed > closedBefore ||
                       (openMayBeLost && attempt.hasExpired() && !menu->isVisible());
            },
            int(deadline.remainingTime()));
    }
    return *acted &&
           waitUntil([menu] { return !menu->isVisible(); }, int(deadline.remainingTime()));
}

MenuOpenings::MenuOpenings(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, &connections_, [this] { ++count_; });
    QObject::connect(menu, &QMenu::aboutToHide, &connections_, [this] { count_ = 0; });
}

bool chooseFromTrayMenu(QMenu* menu, QAction* entry, int timeoutMs) {
    return withPopupMenu(
        menu,
        // Looked up for each try: a tray host may place a newly embedded icon anew.
        [] {
            const QRect icon = trayIconGeometry();
            if (!icon.isValid())
                return false;
            click(icon.center(), 3);
            return true;
        },
        [entry](QMenu* shown) {
            click(shown->mapToGlobal(shown->actionGeometry(entry).center()), 1);
        },
        timeoutMs, true);
}

bool chooseFiles(QWidget* modal, const QString& folder, const QStringList& names) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        return false;
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameField)
        return false;
    dialog->setDirectory(folder);
    // Typed keys go to the focused window: the dialog has to be it first.
    dialog->activateWindow();
    if (!waitUntil([dialog] { return dialog->isActiveWindow(); }, Patience))
        return false;
    nameField->setFocus();
    nameField->clear();
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
             quoted.join(QLatin1Char(' '))});
    key(QStringLiteral("Return"));
    return waitUntil([dialog] { return !dialog->isVisible(); }, Patience);
}

} // namespace sonavek::test::desktop
