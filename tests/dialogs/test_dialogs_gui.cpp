// The About and Disclaimer dialogs as the user sees them, under the test desktop's X server.

#include "desktop/maker_addresses.h"
#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "dialogs/modeless_dialogs.h"
#include "dialogs/twips_geometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <memory>
#include <xcb/xcb.h>

using namespace sonavek;

namespace {

// A main window stand-in beside the dialogs, and a record of which action ran.
struct Fixture {
    // Plays the main window; it is never handed to the dialogs, so tests can show it beside them
    // and check that they stay unparented.
    QWidget owner;
    // Names of the About actions in the order they ran; tests expect it empty or holding a single
    // name.
    QStringList ran;
    // Built from actions(), whose callbacks append to ran through this; declared after owner and
    // ran, so it is built after them and destroyed before them.
    ModelessDialogs dialogs{actions()};

    // The four callbacks in the order AboutActions takes them: web link, mail link, logo, System
    // Info; each only records its name.
    AboutActions actions() {
        return {[this] { ran << QStringLiteral("web"); }, [this] { ran << QStringLiteral("mail"); },
                [this] { ran << QStringLiteral("logo"); },
                [this] { ran << QStringLiteral("sysinfo"); }};
    }
};

// Finds a dialog's child by object name; a missing one ends the whole run with qFatal, since
// QVERIFY cannot return from a function that returns a pointer.
template <typename T> T* child(QWidget* dialog, const QByteArray& name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), name.constData());
    return widget;
}

// Shows About through ModelessDialogs and waits until it is exposed, so later reads of geometry,
// focus or X properties see a mapped window.
QWidget* shownAbout(Fixture& f) {
    f.dialogs.showAbout();
    QWidget* about = f.dialogs.about();
    if (!QTest::qWaitForWindowExposed(about))
        qFatal("the About dialog was not exposed");
    return about;
}

// Counts visible top-level widgets of type T; each bool adds 0 or 1, so a hidden but undeleted
// dialog is not counted.
template <typename T> int openOf() {
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        open += qobject_cast<T*>(window) && window->isVisible();
    return open;
}

// What the X server holds of a window: whose transient it is, and where it is on the screen.
struct XWindow {
    // The window named by WM_TRANSIENT_FOR; XCB_NONE when the property is absent or not exactly
    // one window long.
    xcb_window_t transientFor = XCB_NONE;
    // The window's origin in root-window coordinates; stays (0, 0) if the translation gets no
    // reply.
    QPoint onScreen;
    // True when _NET_WM_STATE lists _NET_WM_STATE_SKIP_TASKBAR.
    bool skipsTaskbar = false;
};

// Looks up an atom by name in a blocking round trip; only_if_exists is 0, so the server creates
// the atom if it is new. A failed request gives XCB_ATOM_NONE. xcb allocates replies with malloc,
// hence std::free as the deleter.
xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asks the X server itself rather than Qt, so the test sees the window as the server holds it. It
// needs the xcb platform, and each request waits for its reply.
XWindow readFromX(const QWidget& widget) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto window = xcb_window_t(widget.winId());
    XWindow read;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // The value length is in bytes: 4 is exactly one 32-bit window id.
    if (property && xcb_get_property_value_length(property.get()) == 4)
        read.transientFor = *static_cast<xcb_window_t*>(xcb_get_property_value(property.get()));
    // Uses the first screen's root window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Translating the window's (0, 0) into root coordinates gives its place on the screen.
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (place)
        read.onScreen = QPoint(place->dst_x, place->dst_y);
    // Reads at most 64 32-bit items of _NET_WM_STATE; a longer list would be cut there.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> states(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window,
                                                atomNamed(connection, "_NET_WM_STATE"),
                                                XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    if (states) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(states.get()));
        // Bytes divided by the atom size give the atom count; an empty property gives 0, and
        // std::find then returns the end.
        const int count = xcb_get_property_value_length(states.get()) / int(sizeof(xcb_atom_t));
        read.skipsTaskbar =
            std::find(atoms, atoms + count, atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR")) !=
            atoms + count;
    }
    return read;
}

// Checks a dialog has a title bar and nothing else in its frame, is modeless, and is fixed at the
// given size in twips: minimum and maximum both equal twipsSize, so it cannot be resized.
void verifyFixedTitleOnly(QWidget* dialog, int widthTwips, int heightTwips) {
    const Qt::WindowFlags flags = dialog->windowFlags();
    QCOMPARE(dialog->windowType(), Qt::Window);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog->isModal());
    // twipsSize converts at the dialog's own resolution, so the check holds at any DPI.
    const QSize size = twipsSize(*dialog, widthTwips, heightTwips);
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
}

} // namespace

class TestDialogsGui : public QObject {
    Q_OBJECT

private slots:
    void aboutWindow() {
        Fixture f;
        QWidget* about = shownAbout(f);

        QCOMPARE(about->windowTitle(), QStringLiteral("About Brumo Sonavek"));
        // 6510 by 5430 twips, which is 434 by 362 pixels at 96 DPI.
        verifyFixedTitleOnly(about, 6510, 5430);
        QCOMPARE(about->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        // The logo is judged only by having a picture loaded.
        QVERIFY(!child<QLabel>(about, "Image3")->pixmap().isNull());
    }

    // The dialogs are windows of their own, not transients of the main window: it stays in
    // view and usable beside them. About opens at its own place on the screen.
    void dialogsAreWindowsOfTheirOwn() {
        Fixture f;
        // Shown first, so a mapped main window exists that the dialogs could be tied to; the
        // checks below find they are not.
        f.owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.owner));
        QWidget* about = shownAbout(f);
        f.dialogs.showDisclaimer();
        QWidget* disclaimer = f.dialogs.disclaimer();
        QVERIFY(QTest::qWaitForWindowExposed(disclaimer));

        QCOMPARE(about->parentWidget(), nullptr);
        QCOMPARE(disclaimer->parentWidget(), nullptr);
        QCOMPARE(readFromX(*about).transientFor, xcb_window_t(XCB_NONE));
        QCOMPARE(readFromX(*disclaimer).transientFor, xcb_window_t(XCB_NONE));
        // 2340 and 1935 twips, that is 156 and 129 pixels at 96 DPI.
        const QPoint aboutPlace(twipsToPixels(2340, about->logicalDpiX()),
                                twipsToPixels(1935, about->logicalDpiY()));
        // QTRY retries, as the window manager may place the window after it is exposed.
        QTRY_COMPARE(readFromX(*about).onScreen, aboutPlace);
        // Modeless: nothing blocks the main window.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // About has no taskbar entry, each time it opens; the Disclaimer has one.
    void onlyTheDisclaimerHasATaskbarEntry() {
        Fixture f;
        // Two openings: the second About is a new window after the first is unloaded, so the state
        // must be set on each new one, not once.
        for (int opening = 1; opening <= 2; ++opening) {
            QWidget* about = shownAbout(f);
            QVERIFY2(readFromX(*about).skipsTaskbar, qPrintable(QString::number(opening)));
            QVERIFY(about->close());
            // QTRY gives the event loop turns, in which the closed dialog goes away.
            QTRY_VERIFY(!f.dialogs.about()); // closing unloads it
        }
        f.dialogs.showDisclaimer();
        QVERIFY(QTest::qWaitForWindowExposed(f.dialogs.disclaimer()));
        QVERIFY(!readFromX(*f.dialogs.disclaimer()).skipsTaskbar);
    }

    // Each button shows its whole caption: neither covers the other.
    void aboutButtonsShowWholeCaptions() {
        Fixture f;
        QWidget* about = shownAbout(f);
        auto* okay = child<QPushButton>(about, "Command1");
        auto* systemInfo = child<QPushButton>(about, "Command2");

        // Both geometries are in the dialog's coordinates, so the rectangles compare directly.
        QVERIFY(!okay->geometry().intersects(systemInfo->geometry()));
        for (QPushButton* button : {okay, systemInfo}) {
            QVERIFY2(button->height() >= button->fontMetrics().height(),
                     qPrintable(button->text()));
            // '&' marks the mnemonic and is not drawn, so it is removed before measuring.
            const QString caption = QString(button->text()).remove(u'&');
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(caption),
                     qPrintable(caption));
        }
    }

    // Rows pair a child's object name with its expected text; the link texts come from the maker
    // constants, so dialog and test share one source.
    void aboutCaptions_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("caption");

        QTest::newRow("Okay") << QByteArray("Command1") << QStringLiteral("&Okay");
        QTest::newRow("System Info") << QByteArray("Command2") << QStringLiteral("&System Info");
        QTest::newRow("web caption") << QByteArray("Label11") << QStringLiteral("Web:");
        QTest::newRow("web link") << QByteArray("Label8") << maker::webHost;
        QTest::newRow("mail caption") << QByteArray("Label12") << QStringLiteral("Email:");
        QTest::newRow("mail link") << QByteArray("Label10") << maker::mailAddress;
    }

    void aboutCaptions() {
        QFETCH(QByteArray, name);
        QFETCH(QString, caption);
        Fixture f;
        QWidget* about = shownAbout(f);

        QWidget* widget = child<QWidget>(about, name);
        // Reads the text through the property, so buttons and labels are handled alike.
        QCOMPARE(widget->property("text").toString(), caption);
        // A label's whole caption fits: an address cut short cannot be read.
        if (qobject_cast<QLabel*>(widget))
            QVERIFY2(widget->fontMetrics().horizontalAdvance(caption) <= widget->width(),
                     qPrintable(caption));
    }

    // Two caption labels and two links; each style check below compares a condition with isLink,
    // so it must hold on the links and fail on the captions.
    void aboutLabelStyles_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("isLink");

        QTest::newRow("web caption") << QByteArray("Label11") << false;
        QTest::newRow("web link") << QByteArray("Label8") << true;
        QTest::newRow("mail caption") << QByteArray("Label12") << false;
        QTest::newRow("mail link") << QByteArray("Label10") << true;
    }

    void aboutLabelStyles() {
        QFETCH(QByteArray, name);
        QFETCH(bool, isLink);
        Fixture f;
        QWidget* about = shownAbout(f);

        auto* label = child<QLabel>(about, name);
        QCOMPARE(label->font().family(), QStringLiteral("Comic Sans MS"));
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QCOMPARE(label->font().bold(), isLink);
        QCOMPARE(label->font().underline(), isLink);
        // Comparing the bool with isLink also means the captions must not be pure blue.
        QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(0, 0, 0xFF), isLink);
        QCOMPARE(label->cursor().shape() == Qt::PointingHandCursor, isLink);
        // The links are narrower than the longest address, so the tip shows all of it.
        QCOMPARE(label->toolTip() == label->text(), isLink);
    }

    void aboutLogoShowsTheHand() {
        Fixture f;
        QWidget* about = shownAbout(f);

        // Only the cursor is checked here; what a click on the logo runs is checked in
        // aboutClicks.
        QCOMPARE(child<QLabel>(about, "Image3")->cursor().shape(), Qt::PointingHandCursor);
    }

    void aboutClicks_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("action");

        QTest::newRow("web link") << QByteArray("Label8") << QStringLiteral("web");
        QTest::newRow("mail link") << QByteArray("Label10") << QStringLiteral("mail");
        QTest::newRow("logo") << QByteArray("Image3") << QStringLiteral("logo");
        QTest::newRow("System Info") << QByteArray("Command2") << QStringLiteral("sysinfo");
    }

    void aboutClicks() {
        QFETCH(QByteArray, name);
        QFETCH(QString, action);
        Fixture f;
        QWidget* about = shownAbout(f);

        // mouseClick presses and releases at the widget's centre.
        QTest::mouseClick(child<QWidget>(about, name), Qt::LeftButton);

        QCOMPARE(f.ran, QStringList{action});
        // No action closes About; only Okay does.
        QVERIFY(about->isVisible());
    }

    void aboutLinkReleasedElsewhereRunsNothing() {
        Fixture f;
        QWidget* about = shownAbout(f);
        auto* link = child<QLabel>(about, "Label8");

        // Press at the link's centre, release 5 pixels beyond its bottom-right corner, outside the
        // label: a link runs its action only when the release lands on it too.
        QTest::mousePress(link, Qt::LeftButton, {}, link->rect().center());
        QTest::mouseRelease(link, Qt::LeftButton, {}, link->rect().bottomRight() + QPoint(5, 5));

        QVERIFY(f.ran.isEmpty());
    }

    void aboutOkayClosesAndDeletes() {
        Fixture f;
        // A QPointer turns null once the widget is deleted, so the check proves deletion and not
        // just hiding.
        QPointer<QWidget> about = shownAbout(f);

        QTest::mouseClick(child<QPushButton>(about, "Command1"), Qt::LeftButton);

        QTRY_VERIFY(about.isNull());
        // The manager's pointer is cleared too, so the next showAbout builds a new dialog.
        QVERIFY(f.dialogs.about() == nullptr);
        QVERIFY(f.ran.isEmpty());
    }

    void showAboutAgainBringsBackTheSameOne() {
        Fixture f;
        f.owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.owner));
        QWidget* first = shownAbout(f);
        // About is made active, then the main window, so the second showAbout can be seen to bring
        // About back to the front.
        QTRY_VERIFY(first->isActiveWindow());

        f.owner.activateWindow();
        QTRY_VERIFY(f.owner.isActiveWindow());
        f.dialogs.showAbout();

        // The same object comes back, and only one About is visible.
        QCOMPARE(f.dialogs.about(), first);
        QCOMPARE(openOf<AboutDialog>(), 1);
        QVERIFY(first->isVisible());
        QTRY_VERIFY(first->isActiveWindow());
    }

    void showAboutAfterClosingOpensANewOne() {
        Fixture f;
        QPointer<QWidget> first = shownAbout(f);
        QTest::mouseClick(child<QPushButton>(first, "Command1"), Qt::LeftButton);
        QTRY_VERIFY(first.isNull());

        QWidget* second = shownAbout(f);

        QVERIFY(second->isVisible());
        // After a close, the new About is the only one; the deleted first leaves no hidden window
        // behind.
        QCOMPARE(openOf<AboutDialog>(), 1);
    }

    void disclaimer() {
        Fixture f;
        f.dialogs.showDisclaimer();
        QPointer<QWidget> box = f.dialogs.disclaimer();
        // Held in a QPointer because Okay below deletes the box.
        QVERIFY(QTest::qWaitForWindowExposed(box));

        QCOMPARE(box->windowTitle(), QStringLiteral("Disclaimer:"));
        verifyFixedTitleOnly(box, 4680, 3195);
        auto* text = child<QTextEdit>(box, "Text1");
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Horizontal centring only: the alignment must equal AlignHCenter with no vertical flag.
        QCOMPARE(text->alignment(), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(text->font().family(), QStringLiteral("Comic Sans MS"));
        QCOMPARE(text->font().pointSizeF(), 9.0);
        const QString words = text->toPlainText();
        QVERIFY(words.contains(QStringLiteral("without warranty of any kind")));
        QVERIFY(words.contains(QStringLiteral("at your own risk")));
        QVERIFY(words.contains(QStringLiteral("not liable")));

        // Typing into the read-only text must change nothing.
        QTest::keyClicks(text, QStringLiteral("typed"));
        QVERIFY(!text->toPlainText().contains(QStringLiteral("typed")));

        auto* okay = child<QPushButton>(box, "Command1");
        QCOMPARE(okay->text(), QStringLiteral("&Okay"));
        // The button has its own font, 11.25 points and bold, unlike the text's 9.
        QCOMPARE(okay->font().pointSizeF(), 11.25);
        QVERIFY(okay->font().bold());
        QTest::mouseClick(okay, Qt::LeftButton);
        QTRY_VERIFY(box.isNull());
    }

    void showDisclaimerTwiceGivesOne() {
        Fixture f;
        f.dialogs.showDisclaimer();
        QWidget* first = f.dialogs.disclaimer();
        // Called again at once, before the first dialog is exposed.
        f.dialogs.showDisclaimer();

        // The existing dialog is returned rather than a second one made.
        QCOMPARE(f.dialogs.disclaimer(), first);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(openOf<DisclaimerDialog>(), 1);
        QTRY_VERIFY(first->isActiveWindow());
    }
};

// QTEST_MAIN gives a QApplication, which these windows and the X connection need.
QTEST_MAIN(TestDialogsGui)
#include "test_dialogs_gui.moc"
