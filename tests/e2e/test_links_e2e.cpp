// The web and mail links, the Hot Keys help and the About and Disclaimer dialogs of the real
// program, in the test desktop, where no browser or mail program is installed.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop/maker_addresses.h"
#include "desktop_driver.h"
#include "dialogs/about_dialog.h"
#include "dialogs/modeless_dialogs.h"
#include "form/command_table.h"
#include "platform/shell/xdg_shell_launcher.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// The exact warning text expected when no handler for web addresses exists; it is compared whole,
// so a change to the program's wording must be made here too.
const QString WebNoAssociation =
    QStringLiteral("No Association Found for HTTP Addresses. A Web Browser Should be "
                   "Installed or Reinstalled.");

// Built at run time because it embeds maker::mailAddress in quotes; the two spaces after
// "feature." belong to the expected text.
QString mailNoAssociation() {
    return QStringLiteral("You do not seem to have an email client setup on your system. An "
                          "email client should be installed in order to use this feature.  You "
                          "may send email manually through whatever means available to \"") +
           maker::mailAddress + QStringLiteral("\" also.");
}

// Where a link is followed from.
enum class LinkWay { CtrlV, AboutWebLabel, KeyM, AboutMailLabel, AboutLogo };
// Where a dialog is opened from.
enum class DialogWay { ToolbarAbout, HelpMenuAbout, KeyA, TrayAbout, KeyD, HelpMenuDisclaimer };

// The program's windows of a class that are open now.
QList<QWidget*> openWindows(const char* className) {
    // Only visible top-level widgets count, so a dialog that was closed but not yet deleted is not
    // taken as open.
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            open << w;
    return open;
}

// PATH holding only xdotool, which the test itself needs: no system-information tool is found.
class PathWithoutTools {
public:
    // Links the real xdotool into a temporary folder and makes that folder the whole PATH, so any
    // other tool the program looks up by name is not found.
    PathWithoutTools() : saved_(qgetenv("PATH")) {
        QFile::link(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                    dir_.filePath(QStringLiteral("xdotool")));
        qputenv("PATH", QFile::encodeName(dir_.path()));
    }
    // The destructor body runs before dir_ is destroyed, so PATH is put back while the folder
    // still exists.
    ~PathWithoutTools() { qputenv("PATH", saved_); }
    PathWithoutTools(const PathWithoutTools&) = delete;
    PathWithoutTools& operator=(const PathWithoutTools&) = delete;

private:
    QByteArray saved_;
    QTemporaryDir dir_;
};

// A desktop whose browser keeps xdg-open running until the test lets it go, as handlers that
// do not fork do: xdg-mime names a browser, xdg-open records that it runs and waits.
class BrowserThatStays {
public:
    // Puts two shell scripts in front of the existing PATH: xdg-mime names a browser, so the
    // program believes one is installed, and xdg-open writes its start time into "running", then
    // loops while "hold" exists.
    BrowserThatStays() : saved_(qgetenv("PATH")) {
        write(QStringLiteral("xdg-mime"), "#!/bin/sh\necho browser.desktop\n");
        write(QStringLiteral("xdg-open"), "#!/bin/sh\n"
                                          "dir=${0%/*}\n"
                                          "date +%s%3N > \"$dir/running\"\n"
                                          "while [ -e \"$dir/hold\" ]; do sleep 0.05; done\n");
        // This empty "hold" file is what keeps the fake xdg-open looping until letGo() removes it.
        write(QStringLiteral("hold"), {});
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + saved_);
    }
    ~BrowserThatStays() {
        // Removing "hold" first lets a still-running xdg-open end within one 50 ms sleep instead
        // of outliving the test.
        letGo();
        qputenv("PATH", saved_);
    }
    BrowserThatStays(const BrowserThatStays&) = delete;
    BrowserThatStays& operator=(const BrowserThatStays&) = delete;

    bool isRunning() const { return QFile::exists(dir_.filePath(QStringLiteral("running"))); }
    // When it started, in milliseconds since the epoch; 0 before then.
    qint64 startedAt() const {
        QFile running(dir_.filePath(QStringLiteral("running")));
        // Reads back what `date +%s%3N` wrote, e.g. "12345\n" trimmed to 12345; a file that is
        // missing or cannot be opened gives 0.
        return running.open(QIODevice::ReadOnly) ? running.readAll().trimmed().toLongLong() : 0;
    }
    // Stays true until letGo(), so a test can show the browser was still running when something
    // else happened.
    bool isHeld() const { return QFile::exists(dir_.filePath(QStringLiteral("hold"))); }
    void letGo() { QFile::remove(dir_.filePath(QStringLiteral("hold"))); }

private:
    void write(const QString& name, const QByteArray& body) {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(body);
        // Owner read, write and execute, so the shell finds the scripts on PATH and can run them.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QByteArray saved_;
    QTemporaryDir dir_;
};

} // namespace

// Lets the enums serve as QTest data columns, read back with QFETCH.
Q_DECLARE_METATYPE(LinkWay)
Q_DECLARE_METATYPE(DialogWay)

class LinksEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;

    MainWindow& window() { return app->window(); }

    // The main window itself, not only the owner of an active dialog.
    void activateMainWindow() {
        // activateWindow() is only a request to the window manager; waiting until Qt reports the
        // main window active makes the next typed keys land there rather than in a dialog.
        window().activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window(), desktop::Patience);
    }

    void clickCentre(QWidget* widget) {
        QVERIFY(widget);
        // One left click at the widget's centre, sent through the X server like a user's.
        desktop::click(widget->mapToGlobal(widget->rect().center()), 1);
    }

    void chooseFromHelpMenu(const QString& accessKey) {
        // Waiting for the Help menu to show matters: an access key typed before it opens would
        // reach the main window instead of the menu.
        QVERIFY(desktop::key(QStringLiteral("alt+h")));
        QTRY_VERIFY_WITH_TIMEOUT(window().menu(Control::HelpMenu)->isVisible(), desktop::Patience);
        QVERIFY(desktop::key(accessKey));
    }

    // Opens the About dialog with the typed "A"; null unless it came up with the focus.
    QWidget* openAbout() {
        // The result of key() is not checked here; the wait below decides. Callers QVERIFY the
        // returned pointer, which stays null when About never took the focus within Patience.
        desktop::key(QStringLiteral("shift+a"));
        const bool active = QTest::qWaitFor(
            [this] {
                QWidget* about = window().dialogs()->about();
                return about && QApplication::activeWindow() == about;
            },
            desktop::Patience);
        return active ? window().dialogs()->about() : nullptr;
    }

    void showDialog(DialogWay way) {
        switch (way) {
        case DialogWay::ToolbarAbout:
            clickCentre(
                window().toolbar()->widgetForAction(window().toolbarButton(ToolbarButton::About)));
            break;
        case DialogWay::HelpMenuAbout:
            chooseFromHelpMenu(QStringLiteral("a"));
            break;
        case DialogWay::KeyA:
            QVERIFY(desktop::key(QStringLiteral("shift+a")));
            break;
        // Choosing About from the tray assumes the icon is already in the tray; the test hides the
        // window with F5 before it gets here.
        case DialogWay::TrayAbout:
            QVERIFY(desktop::chooseFromTrayMenu(window().menu(Control::TrayPopupMain),
                                                window().action(Control::AboutTray)));
            break;
        case DialogWay::KeyD:
            QVERIFY(desktop::key(QStringLiteral("shift+d")));
            break;
        case DialogWay::HelpMenuDisclaimer:
            chooseFromHelpMenu(QStringLiteral("d"));
            break;
        }
    }

    void followLink(LinkWay way) {
        switch (way) {
        case LinkWay::CtrlV:
            QVERIFY(desktop::key(QStringLiteral("ctrl+v")));
            break;
        case LinkWay::KeyM:
            QVERIFY(desktop::key(QStringLiteral("shift+m")));
            break;
        case LinkWay::AboutWebLabel:
        case LinkWay::AboutMailLabel:
        // These three cases open About with a typed A and then click one of its children by object
        // name; a name not found gives clickCentre a null widget, and its QVERIFY fails.
        case LinkWay::AboutLogo: {
            QWidget* about = openAbout();
            QVERIFY(about);
            const char* name = way == LinkWay::AboutWebLabel    ? "Label8"
                               : way == LinkWay::AboutMailLabel ? "Label10"
                                                                : "Image3";
            clickCentre(about->findChild<QWidget*>(QLatin1String(name)));
            break;
        }
        }
    }

private slots:
    void initTestCase() {
        // Nothing may stand in for the missing browser.
        qunsetenv("BROWSER");
    }
    // Each test function gets a fresh, started program whose main window has the focus, so keys
    // sent through xdotool reach it; cleanup() destroys it again.
    void init() {
        app = std::make_unique<Application>();
        app->Main();
        QVERIFY(desktop::waitForActive(&window()));
    }
    void cleanup() { app.reset(); }

    // Each row pairs a way of following a link with the exact warning it must raise; web rows
    // expect WebNoAssociation, and the mail rows, the logo included, expect the mail message.
    void aLinkWithNothingToOpenItSaysSo_data() {
        QTest::addColumn<LinkWay>("way");
        QTest::addColumn<QString>("message");

        QTest::newRow("Help > Visit, Ctrl+V") << LinkWay::CtrlV << WebNoAssociation;
        QTest::newRow("About's web address") << LinkWay::AboutWebLabel << WebNoAssociation;
        QTest::newRow("M typed in the window") << LinkWay::KeyM << mailNoAssociation();
        QTest::newRow("About's mail address") << LinkWay::AboutMailLabel << mailNoAssociation();
        QTest::newRow("About's logo") << LinkWay::AboutLogo << mailNoAssociation();
    }
    void aLinkWithNothingToOpenItSaysSo() {
        QFETCH(LinkWay, way);
        QFETCH(QString, message);

        // Armed before the link is followed, because the message box runs its own nested event
        // loop and must be answered from inside it.
        auto seen = desktop::answerNextMessageBox();
        followLink(way);
        QTRY_VERIFY_WITH_TIMEOUT(seen->has_value(), desktop::Patience);
        QCOMPARE((*seen)->text, message);
        QCOMPARE((*seen)->icon, QMessageBox::Warning);
        QCOMPARE((*seen)->title, QStringLiteral("Brumo Sonavek"));
    }

    // Opening a link never holds up the window: it answers while the browser starts.
    void theWindowAnswersWhileALinkOpens() {
        BrowserThatStays browser;
        QVERIFY(desktop::key(QStringLiteral("ctrl+v")));
        // A start time above 0 means the fake xdg-open has begun and is now held.
        QTRY_VERIFY_WITH_TIMEOUT(browser.startedAt() > 0, desktop::Patience);
        // This test shares the window's thread: a launcher that waited there for the browser's
        // verdict would let it see the browser only when that wait is nearly over.
        const qint64 seenAfter = QDateTime::currentMSecsSinceEpoch() - browser.startedAt();
        QVERIFY2(seenAfter < XdgShellLauncher::DefaultHandlerWait.count() / 2,
                 qPrintable(QStringLiteral("the window was held for %1 ms").arg(seenAfter)));

        auto seen = desktop::answerNextMessageBox();
        // Ctrl+K is typed while xdg-open is still held, so a Hot Keys box that shows while
        // isHeld() is still true proves the window takes keys before the browser ends.
        QVERIFY(desktop::key(QStringLiteral("ctrl+k")));
        QTRY_VERIFY_WITH_TIMEOUT(seen->has_value(), desktop::Patience);
        QCOMPARE((*seen)->title, QStringLiteral("Hot Keys..."));
        QVERIFY(browser.isHeld());
    }

    void hotKeysShowsItsHelp() {
        auto seen = desktop::answerNextMessageBox();
        QVERIFY(desktop::key(QStringLiteral("ctrl+k")));
        QTRY_VERIFY_WITH_TIMEOUT(seen->has_value(), desktop::Patience);
        QCOMPARE((*seen)->title, QStringLiteral("Hot Keys..."));
        QCOMPARE((*seen)->icon, QMessageBox::Information);
        // Compared character for character, including the \r\n pairs and the uneven spacing around
        // "+", "-" and "X".
        QCOMPARE((*seen)->text,
                 QStringLiteral("Use the following HotKeys at any time while Sonavek is running "
                                "to perform the given tasks:\r\n\r\n"
                                "Control, Alt, P =   Pause\r\n\r\n"
                                "Control, Alt, S =   Stop\r\n\r\n"
                                "Control, Alt, M =   Mute\r\n\r\n"
                                "Control, Alt,  + =   Seek Next\r\n\r\n"
                                "Control, Alt,  -  =   Seek Previous\r\n\r\n"
                                "Control, Alt, R =   Restore Sonavek from Icon\r\n\r\n"
                                "Control, Alt,  X =   Exit"));
    }

    void aDialogChosenTwiceIsOneDialogInFront_data() {
        QTest::addColumn<DialogWay>("way");
        QTest::addColumn<QString>("dialogClass");

        const QString about = QStringLiteral("sonavek::AboutDialog");
        const QString disclaimer = QStringLiteral("sonavek::DisclaimerDialog");
        QTest::newRow("toolbar About") << DialogWay::ToolbarAbout << about;
        QTest::newRow("Help > About") << DialogWay::HelpMenuAbout << about;
        QTest::newRow("A typed in the window") << DialogWay::KeyA << about;
        QTest::newRow("tray About") << DialogWay::TrayAbout << about;
        QTest::newRow("D typed in the window") << DialogWay::KeyD << disclaimer;
        QTest::newRow("Help > Disclaimer") << DialogWay::HelpMenuDisclaimer << disclaimer;
    }
    void aDialogChosenTwiceIsOneDialogInFront() {
        QFETCH(DialogWay, way);
        QFETCH(QString, dialogClass);
        // inherits() takes a C string, so the name is converted once and kept alive for every
        // openWindows() call.
        const QByteArray className = dialogClass.toLatin1();
        const bool fromTray = way == DialogWay::TrayAbout;
        // The tray row is skipped without a tray host; otherwise F5 hides the window into the
        // tray, and the wait for the icon's geometry makes sure there is something to right-click.
        if (fromTray) {
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                QSKIP("this desktop has no tray host");
            QVERIFY(desktop::key(QStringLiteral("F5")));
            QTRY_VERIFY_WITH_TIMEOUT(desktop::trayIconGeometry().isValid(), desktop::Patience);
        }

        showDialog(way);
        QTRY_COMPARE_WITH_TIMEOUT(openWindows(className).size(), 1, desktop::Patience);
        // A QPointer turns null if this dialog is deleted, so the QVERIFY(first) below catches a
        // second choice that closed it and opened a new one.
        QPointer<QWidget> first = openWindows(className).first();
        // The active window itself: a modeless dialog also counts as active while its owner is.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), first.data(), desktop::Patience);

        // The user goes back to the main window (hidden in the tray, it stays there) and
        // chooses the dialog again: the one already open comes to the front.
        if (!fromTray) {
            activateMainWindow();
        }
        showDialog(way);
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), first.data(), desktop::Patience);
        // List equality shows that no second dialog of this class came up beside the first.
        QCOMPARE(openWindows(className), QList<QWidget*>{first.data()});
    }

    void systemInfoWithoutAToolSaysItIsUnavailable() {
        // Lives for the whole test, so the program's lookup of a system-information tool fails.
        PathWithoutTools noTools;
        QWidget* about = openAbout();
        QVERIFY(about);
        auto seen = desktop::answerNextMessageBox();
        clickCentre(about->findChild<QPushButton*>(QStringLiteral("Command2")));
        QTRY_VERIFY_WITH_TIMEOUT(seen->has_value(), desktop::Patience);
        QCOMPARE((*seen)->text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE((*seen)->title, QStringLiteral("Brumo Sonavek"));
        QCOMPARE((*seen)->icon, QMessageBox::NoIcon);
        // The message box was answered, yet About must still be showing.
        QVERIFY(about->isVisible());
    }

    // Runs QApplication::exec() itself, so that quitting when the last window closes, if the
    // program does so, would end the loop here and show up in the checks after it.
    void closingTheMainWindowLeavesAboutOpenUntilItCloses() {
        QPointer<QWidget> about = openAbout();
        QVERIFY(about);
        activateMainWindow();

        // The program's own event loop runs, so that an early end of the program would show.
        bool running = true;
        bool ranOnAfterClosing = false;
        bool aboutOpenAfterwards = false;
        QObject scope;
        QTimer safety;
        safety.setSingleShot(true);
        // After 30 s the loop exits with 99, which the first check after exec() reads as the main
        // window never closing.
        connect(&safety, &QTimer::timeout, &scope, [] { QCoreApplication::exit(99); });
        // Looks each turn until the main window has closed, then at what is left.
        QTimer watch;
        // Polls every 10 ms. Once the main window is hidden it records whether About is still
        // visible, then clicks About's "Command1", which should end the loop with exit code 0.
        connect(&watch, &QTimer::timeout, &scope, [&] {
            if (!running || window().isVisible())
                return;
            watch.stop();
            ranOnAfterClosing = true;
            aboutOpenAfterwards = about && about->isVisible();
            if (about)
                clickCentre(about->findChild<QPushButton*>(QStringLiteral("Command1")));
        });
        // Ctrl+X is typed from inside exec(), so the program's event loop is already running when
        // the key arrives.
        QTimer::singleShot(0, &scope, [&] {
            desktop::key(QStringLiteral("ctrl+x"));
            watch.start(10);
        });
        safety.start(30000);
        const int exitCode = QApplication::exec();
        // Stops the watch lambda from acting on any timer event that arrives after exec() has
        // returned.
        running = false;

        QVERIFY2(exitCode != 99, "the main window never closed");
        QVERIFY2(ranOnAfterClosing, "the program ended with its main window");
        QVERIFY2(aboutOpenAfterwards, "the About dialog closed with the main window");
        QCOMPARE(exitCode, 0);
        // The QPointer is null once About was deleted before exec() returned.
        QVERIFY(!about);
    }
};

// Creates the QApplication that Application and the widgets need, then runs the private slots in
// declaration order.
QTEST_MAIN(LinksEndToEndTest)
#include "test_links_e2e.moc"
