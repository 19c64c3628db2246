#include "platform/hotkeys/create_hot_key_source.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#define explicit explicit_ // xkb.h names a member with the keyword
#include <xcb/xkb.h>
#undef explicit
#include <X11/keysym.h>
#include <utility>

using namespace sonavek;

namespace {

// Keys as xdotool names them. Ctrl+Alt+X closes every case: once it has arrived, every key
// sent before it has been seen too.
const QString ctrlAlt = QStringLiteral("ctrl+alt");
const QString sentinelKey = QStringLiteral("x");

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Modifiers down, the key down and up, modifiers up, as a user types a combination.
// (A single "xdotool key ctrl+alt+p" does not reach a passive grab.)
bool type(const QString& modifiers, const QString& key) {
    QStringList arguments;
    if (!modifiers.isEmpty())
        arguments << "keydown" << modifiers;
    arguments << "keydown" << key << "keyup" << key;
    if (!modifiers.isEmpty())
        arguments << "keyup" << modifiers;
    return xdotool(arguments);
}

QList<HotKey> keysOf(const QSignalSpy& spy) {
    QList<HotKey> keys;
    for (const QList<QVariant>& call : spy)
        keys.append(call.at(0).value<HotKey>());
    return keys;
}

// Another X client of the test desktop, to hold keys before the program does.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    bool connected() const { return !xcb_connection_has_error(connection_); }

    // Grabs the key with exactly Ctrl+Alt, as a program taking the same combination would;
    // false when the X server refused (another client holds it).
    bool grabCtrlAlt(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        bool granted = codes && *codes != XCB_NO_SYMBOL;
        for (xcb_keycode_t* code = codes; granted && *code != XCB_NO_SYMBOL; ++code) {
            xcb_generic_error_t* error = xcb_request_check(
                connection_,
                xcb_grab_key_checked(connection_, 0, root_, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                     *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            granted = !error;
            std::free(error);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return granted;
    }

    // Takes the whole keyboard, as a screen locker or a password prompt does; false when the
    // X server refused.
    bool grabKeyboard() {
        std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }

    // Changes a property of window: the X server tells the window's owner after every event
    // it sent that owner before.
    void touch(xcb_window_t window, xcb_atom_t atom) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_STRING, 8, 1,
                            "x");
        xcb_flush(connection_);
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_,
                                  xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void ungrabKeyboard() {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                            nullptr)); // a round trip: the server has it
    }

    // Maps a window of this client and gives it the input focus, as the program the user
    // types into has it; false when the X server refused.
    bool takeFocus() {
        focused_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, focused_, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        xcb_map_window(connection_, focused_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                            nullptr)); // mapped by now: no window manager
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                     focused_, XCB_CURRENT_TIME));
        std::free(error);
        return !error;
    }

    // How often the focused window lost the keyboard to a grab since the last call.
    int focusTakenByGrabs() {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                            nullptr)); // every event sent so far is here
        int taken = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & ~0x80) == XCB_FOCUS_OUT &&
                reinterpret_cast<xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB)
                ++taken;
            std::free(event);
        }
        return taken;
    }

    xcb_window_t selectionOwner(xcb_atom_t selection) {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(connection_,
                                          xcb_get_selection_owner(connection_, selection), nullptr),
            &std::free);
        return reply ? reply->owner : xcb_window_t(XCB_NONE);
    }

    // The modifiers in force now, locks included.
    quint16 modifierState() {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr),
            &std::free);
        return reply ? reply->mask : 0;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_window_t focused_ = XCB_WINDOW_NONE;
};

// Tells when this program has handled every X event sent to it up to a moment: another
// client changes a property of one of its windows, and the news of it comes after them all.
class EventsHandled : public QAbstractNativeEventFilter {
public:
    explicit EventsHandled(OtherClient& other) : other_(other), atom_(other.atom("SONAVEK_MARK")) {
        window_.create();
        qGuiApp->installNativeEventFilter(this);
    }
    ~EventsHandled() override { qGuiApp->removeNativeEventFilter(this); }

    bool wait() {
        const int before = marks_;
        other_.touch(xcb_window_t(window_.winId()), atom_);
        return QTest::qWaitFor([&] { return marks_ > before; }, 30000);
    }

    // The X server's clock now, in its milliseconds, or 0 when no answer came.
    xcb_timestamp_t serverTime() { return wait() ? markTime_ : 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == xcb_window_t(window_.winId()) && notify->atom == atom_) {
            ++marks_;
            markTime_ = notify->time;
        }
        return false;
    }

private:
    OtherClient& other_;
    xcb_atom_t atom_;
    QWindow window_;
    int marks_ = 0;
    xcb_timestamp_t markTime_ = 0;
};

// Counts the core key events of one key that reach this program: the grab's own.
class KeyEventsSeen : public QAbstractNativeEventFilter {
public:
    explicit KeyEventsSeen(xcb_keycode_t keycode) : keycode_(keycode) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~KeyEventsSeen() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        const int kind = event->response_type & ~0x80;
        if ((kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) && event->detail == keycode_)
            ++(kind == XCB_KEY_PRESS ? presses : releases);
        if (kind == XCB_GE_GENERIC) {
            const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
            if (raw->extension == inputOpcode_ && raw->event_type == XCB_INPUT_RAW_KEY_PRESS &&
                raw->detail == keycode_)
                rawPressedAt = raw->time;
        }
        return false;
    }

    int presses = 0;
    int releases = 0;
    // The server's time of the key's raw press; 0 before it.
    xcb_timestamp_t rawPressedAt = 0;

private:
    xcb_keycode_t keycode_;
    const quint8 inputOpcode_ =
        xcb_get_extension_data(
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(),
            &xcb_input_id)
            ->major_opcode;
};

// How long the server waits before it repeats a held key, and then between repeats (ms).
std::pair<int, int> repeatTiming() {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto controls = std::unique_ptr<xcb_xkb_get_controls_reply_t, decltype(&std::free)>(
        xcb_xkb_get_controls_reply(
            connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr),
        &std::free);
    return controls ? std::pair<int, int>{controls->repeatDelay, controls->repeatInterval}
                    : std::pair<int, int>{660, 40};
}

// The first keycode of a key symbol on the test desktop's keyboard.
xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto symbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>(
        xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
    const auto codes = std::unique_ptr<xcb_keycode_t, decltype(&std::free)>(
        xcb_key_symbols_get_keycode(symbols.get(), keysym), &std::free);
    return codes ? *codes : 0;
}

// The next line a process printed, waited for.
QByteArray lineOf(QProcess& process) {
    const QDeadlineTimer deadline(30000);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

} // namespace

class TestXcbHotKeySource : public QObject {
    Q_OBJECT
private slots:
    void init() {
        source_ = createHotKeySource();
        spy_ = std::make_unique<QSignalSpy>(source_.get(), &HotKeySource::keyReleased);
        QVERIFY(source_->isSupported());
    }

    void cleanup() {
        spy_.reset();
        source_.reset();
    }

    void eachWatchedKeyGivesItsCodeOnce_data() {
        QTest::addColumn<QString>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<HotKey>>("expected");
        QTest::newRow("M") << ctrlAlt << "m" << QList<HotKey>{HotKey::M};
        QTest::newRow("P") << ctrlAlt << "p" << QList<HotKey>{HotKey::P};
        QTest::newRow("R") << ctrlAlt << "r" << QList<HotKey>{HotKey::R};
        QTest::newRow("S") << ctrlAlt << "s" << QList<HotKey>{HotKey::S};
        QTest::newRow("X") << ctrlAlt << "x" << QList<HotKey>{HotKey::X};
        QTest::newRow("keypad +") << ctrlAlt << "KP_Add" << QList<HotKey>{HotKey::KeypadPlus};
        QTest::newRow("keypad -") << ctrlAlt << "KP_Subtract" << QList<HotKey>{HotKey::KeypadMinus};
        QTest::newRow("P alone") << ""
                                 << "p" << QList<HotKey>{};
        QTest::newRow("Ctrl+P") << "ctrl"
                                << "p" << QList<HotKey>{};
        QTest::newRow("Alt+P") << "alt"
                               << "p" << QList<HotKey>{};
        QTest::newRow("Ctrl+Alt+Shift+P") << "ctrl+alt+shift"
                                          << "p" << QList<HotKey>{};
        QTest::newRow("main keyboard's =/+") << ctrlAlt << "equal" << QList<HotKey>{};
        QTest::newRow("main keyboard's shifted +") << "ctrl+alt+shift"
                                                   << "plus" << QList<HotKey>{};
        QTest::newRow("main keyboard's -/_") << ctrlAlt << "minus" << QList<HotKey>{};
        QTest::newRow("an unwatched key") << ctrlAlt << "q" << QList<HotKey>{};
        QTest::newRow("keypad + alone") << ""
                                        << "KP_Add" << QList<HotKey>{};
        QTest::newRow("Ctrl+keypad +") << "ctrl"
                                       << "KP_Add" << QList<HotKey>{};
        QTest::newRow("Alt+keypad -") << "alt"
                                      << "KP_Subtract" << QList<HotKey>{};
        QTest::newRow("Ctrl+Alt+Shift+keypad -") << "ctrl+alt+shift"
                                                 << "KP_Subtract" << QList<HotKey>{};
    }

    void eachWatchedKeyGivesItsCodeOnce() {
        QFETCH(QString, modifiers);
        QFETCH(QString, key);
        QFETCH(QList<HotKey>, expected);
        QCOMPARE(source_->start(), QList<HotKey>{});

        QVERIFY(type(modifiers, key));
        expectKeys(expected);
    }

    void heldKeyGivesOneCodeAtItsRelease_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<HotKey>("expected");
        QTest::newRow("P") << "p" << HotKey::P;
        QTest::newRow("keypad +") << "KP_Add" << HotKey::KeypadPlus;
    }

    void heldKeyGivesOneCodeAtItsRelease() {
        QFETCH(QString, key);
        QFETCH(HotKey, expected);
        QCOMPARE(source_->start(), QList<HotKey>{});
        // The keypad's keys come through raw input: their core presses stay with the server.
        const bool core = key == QLatin1String("p");
        KeyEventsSeen seen(keycodeOf(core ? XK_p : XK_KP_Add));

        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", key}));
        auto release = qScopeGuard([&] { xdotool({"keyup", key, "keyup", ctrlAlt}); });
        if (core) {
            // The server repeats the held key; it is asked to send no release with each
            // repeat, so however late a busy program reads them none can pass for the real one.
            QTRY_VERIFY_WITH_TIMEOUT(seen.presses >= 3, 30000);
            QCOMPARE(seen.releases, 0);
        } else {
            // Raw input brings the keypad's press once, with no repeats: the key is held until
            // the server's own clock is past its repeat delay and three repeats.
            QTRY_VERIFY_WITH_TIMEOUT(seen.rawPressedAt != 0, 30000);
            const auto [delay, interval] = repeatTiming();
            OtherClient clock;
            EventsHandled handled(clock);
            const auto heldLongEnough = [&] {
                const xcb_timestamp_t now = handled.serverTime();
                return now != 0 && now - seen.rawPressedAt >= xcb_timestamp_t(delay + 3 * interval);
            };
            QTRY_VERIFY_WITH_TIMEOUT(heldLongEnough(), 30000);
        }
        QCOMPARE(keysOf(*spy_), QList<HotKey>{});

        release.dismiss();
        QVERIFY(xdotool({"keyup", key, "keyup", ctrlAlt}));
        expectKeys({expected});
    }

    void lockKeysChangeNothing_data() {
        QTest::addColumn<QString>("lockKey");
        QTest::addColumn<int>("lockModifier");
        QTest::addColumn<QString>("key");
        QTest::addColumn<HotKey>("expected");
        // Mod2 holds Num_Lock in the test desktop's keyboard map.
        QTest::newRow("NumLock, P") << "Num_Lock" << int(XCB_MOD_MASK_2) << "p" << HotKey::P;
        QTest::newRow("NumLock, keypad +")
            << "Num_Lock" << int(XCB_MOD_MASK_2) << "KP_Add" << HotKey::KeypadPlus;
        QTest::newRow("NumLock, keypad -")
            << "Num_Lock" << int(XCB_MOD_MASK_2) << "KP_Subtract" << HotKey::KeypadMinus;
        QTest::newRow("CapsLock, S") << "Caps_Lock" << int(XCB_MOD_MASK_LOCK) << "s" << HotKey::S;
    }

    void lockKeysChangeNothing() {
        QFETCH(QString, lockKey);
        QFETCH(int, lockModifier);
        QFETCH(QString, key);
        QFETCH(HotKey, expected);
        OtherClient client;
        QVERIFY(client.connected());
        QCOMPARE(source_->start(), QList<HotKey>{});

        QVERIFY(xdotool({"key", lockKey}));
        auto unlock = qScopeGuard([&] { xdotool({"key", lockKey}); });
        QVERIFY(client.modifierState() & lockModifier);

        QVERIFY(type(ctrlAlt, key));
        expectKeys({expected});
    }

    void combinationHeldElsewhereIsReported_data() {
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<QString>("key");
        QTest::addColumn<HotKey>("combination");
        QTest::newRow("P") << quint32('p') << "p" << HotKey::P;
        QTest::newRow("keypad +") << quint32(0xffab) /* XK_KP_Add */ << "KP_Add"
                                  << HotKey::KeypadPlus;
    }

    void combinationHeldElsewhereIsReported() {
        QFETCH(quint32, keysym);
        QFETCH(QString, key);
        QFETCH(HotKey, combination);
        OtherClient client;
        QVERIFY(client.connected());
        QVERIFY(client.grabCtrlAlt(keysym));

        QCOMPARE(source_->start(), QList<HotKey>{combination});

        QVERIFY(type(ctrlAlt, key)); // goes to the other client
        QVERIFY(type(ctrlAlt, "m"));
        expectKeys({HotKey::M});
    }

    // A hot key acts when its key is released while Ctrl and Alt are still held; letting them
    // go first and then the key is no hot key.
    void releaseAfterTheModifiersActsNot_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("M") << "m";
        QTest::newRow("keypad +") << "KP_Add";
        QTest::newRow("keypad -") << "KP_Subtract";
    }

    void releaseAfterTheModifiersActsNot() {
        QFETCH(QString, key);
        QCOMPARE(source_->start(), QList<HotKey>{});
        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", key, "keyup", ctrlAlt, "keyup", key}));
        expectKeys({});
    }

    // While another client holds the whole keyboard, every key is that client's: none acts
    // here, the keypad's read from raw input included.
    void noKeyActsBehindAnotherClientsKeyboardGrab() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        OtherClient locker;
        QVERIFY(locker.connected());
        EventsHandled handled(locker);
        QVERIFY(locker.grabKeyboard());
        auto letGo = qScopeGuard([&] { locker.ungrabKeyboard(); });
        for (const char* key : {"KP_Add", "KP_Subtract", "m", "s"})
            QVERIFY(type(ctrlAlt, key));
        // The keys were seen while the keyboard was still held.
        QVERIFY(handled.wait());
        letGo.dismiss();
        locker.ungrabKeyboard();

        // Once the keyboard is free, the keys act again.
        QVERIFY(type(ctrlAlt, "KP_Add"));
        expectKeys({HotKey::KeypadPlus});
    }

    // Keys typed on the keypad into another program leave its keyboard alone: only with Ctrl
    // and Alt held does the program look whether another client holds the keyboard, which
    // takes it from the focused program for an instant.
    void typingOnTheKeypadLeavesTheFocusedProgramAlone() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        OtherClient typedInto;
        QVERIFY(typedInto.connected());
        QVERIFY(typedInto.takeFocus());
        EventsHandled handled(typedInto);
        typedInto.focusTakenByGrabs();

        for (const char* key : {"KP_Add", "KP_Subtract"})
            QVERIFY(type(QString(), key));
        QVERIFY(type(QStringLiteral("ctrl"), "KP_Add"));
        QVERIFY(handled.wait());
        QCOMPARE(typedInto.focusTakenByGrabs(), 0);

        // A hot key is looked at, and this is how that shows.
        QVERIFY(type(ctrlAlt, "KP_Add"));
        QVERIFY(handled.wait());
        QVERIFY(typedInto.focusTakenByGrabs() > 0);
        expectKeys({HotKey::KeypadPlus});
    }

    void destructionLetsOthersTakeTheKeys() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        OtherClient client;
        QVERIFY(client.connected());
        QVERIFY(!client.grabCtrlAlt('r'));

        cleanup();
        QVERIFY(client.grabCtrlAlt('r'));
    }

    // A second copy started while the first holds the keys finds them all held, and takes
    // them once the first has gone, whether it quit or was killed: the X server tells it when
    // the first copy's holder selection goes.
    void keysOfAFirstCopyAreTakenWhenItGoes_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("the first copy quits") << false;
        QTest::newRow("the first copy is killed") << true;
    }

    void keysOfAFirstCopyAreTakenWhenItGoes() {
        QFETCH(bool, killed);
        OtherClient observer;
        QVERIFY(observer.connected());
        const xcb_atom_t holder = observer.atom("_SONAVEK_HOT_KEYS");
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        auto end = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        first.start(QStringLiteral(SONAVEK_HOT_KEY_HOLDER));
        QVERIFY(first.waitForStarted());
        QCOMPARE(lineOf(first), QByteArray("holding 0"));
        const xcb_window_t firstOwner = observer.selectionOwner(holder);
        QVERIFY(firstOwner != XCB_NONE);

        QCOMPARE(source_->start(), QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys)));
        QVERIFY(type(ctrlAlt, "p"));
        QCOMPARE(lineOf(first),
                 QByteArray("released %1").replace("%1", QByteArray::number(int(HotKey::P))));

        if (killed)
            first.kill();
        else
            first.closeWriteChannel();
        QVERIFY(first.waitForFinished(30000));
        // This copy owns the selection before it grabs, and grabs before its thread comes back
        // here: once it is the owner, the keys are its.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const xcb_window_t owner = observer.selectionOwner(holder);
                return owner != XCB_NONE && owner != firstOwner;
            }(),
            30000);
        QVERIFY(type(ctrlAlt, "p"));
        expectKeys({HotKey::P});
    }

private:
    // The keys given so far are exactly these, checked once the closing key has come.
    void expectKeys(QList<HotKey> expected) {
        QVERIFY(type(ctrlAlt, sentinelKey));
        expected.append(HotKey::X);
        QTRY_COMPARE(spy_->size(), expected.size());
        QCOMPARE(keysOf(*spy_), expected);
    }

    std::unique_ptr<HotKeySource> source_;
    std::unique_ptr<QSignalSpy> spy_;
};

QTEST_MAIN(TestXcbHotKeySource)
#include "test_xcb_hot_key_source.moc"
