#include "platform/hotkeys/create_hot_key_source.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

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
};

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

        QVERIFY(xdotool({"keydown", ctrlAlt, "keydown", key}));
        auto release = qScopeGuard([&] { xdotool({"keyup", key, "keyup", ctrlAlt}); });
        QTest::qWait(1000); // long enough for the server to start repeating the key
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

    void destructionLetsOthersTakeTheKeys() {
        QCOMPARE(source_->start(), QList<HotKey>{});
        OtherClient client;
        QVERIFY(client.connected());
        QVERIFY(!client.grabCtrlAlt('r'));

        cleanup();
        QVERIFY(client.grabCtrlAlt('r'));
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
