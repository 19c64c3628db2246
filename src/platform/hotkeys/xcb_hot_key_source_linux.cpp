#include "platform/hotkeys/xcb_hot_key_source.h"
#include "platform/hotkeys/xcb_keyboard_layout.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace sonavek {

namespace {

struct WatchedKey {
    HotKey key;
    quint32 keysym;
    bool pressSwallowedByServer;
};

// Only the keypad's + and -: the main keyboard's =/+ and -/_ keys carry other symbols.
constexpr WatchedKey watchedKeys[] = {
    {HotKey::M, XK_m, false},
    {HotKey::P, XK_p, false},
    {HotKey::R, XK_r, false},
    {HotKey::S, XK_s, false},
    {HotKey::X, XK_x, false},
    {HotKey::KeypadPlus, XK_KP_Add, true},
    {HotKey::KeypadMinus, XK_KP_Subtract, true},
};

// How long a release waits for the press that would mark it as auto-repeat. The server sends
// the two together, so this only covers a busy moment between reading them.
constexpr auto repeatPressWait = std::chrono::milliseconds(40);

constexpr quint16 modifierBits = 0xff;

xcb_connection_t* qtConnection() {
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QList<xcb_window_t> rootWindows(xcb_connection_t* connection) {
    QList<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots.append(it.data->root);
    return roots;
}

// Every combination of the lock modifiers, so NumLock or CapsLock being on changes nothing.
QList<quint16> lockVariants(quint16 numLock) {
    QList<quint16> variants;
    for (quint16 numLockBit : {quint16(0), numLock}) {
        for (quint16 capsLockBit : {quint16(0), quint16(XCB_MOD_MASK_LOCK)}) {
            const quint16 variant = numLockBit | capsLockBit;
            if (!variants.contains(variant))
                variants.append(variant);
        }
    }
    return variants;
}

} // namespace

XcbHotKeySource::XcbHotKeySource(QObject* parent) : HotKeySource(parent) {
    releaseDelay_.setSingleShot(true);
    releaseDelay_.setInterval(repeatPressWait);
    connect(&releaseDelay_, &QTimer::timeout, this, &XcbHotKeySource::emitReleases);
}

XcbHotKeySource::~XcbHotKeySource() {
    ungrabAll();
}

bool XcbHotKeySource::isSupported() const {
    return QGuiApplication::platformName() == QLatin1String("xcb") && qtConnection();
}

QList<HotKey> XcbHotKeySource::start() {
    if (!isSupported())
        return {};
    ungrabAll();
    connection_ = qtConnection();
    roots_ = rootWindows(connection_);

    const XcbKeyboardLayout layout(connection_);
    const quint16 alt = layout.modifierMask(XK_Alt_L);
    ctrlAlt_ = XCB_MOD_MASK_CONTROL | (alt ? alt : quint16(XCB_MOD_MASK_1));
    const quint16 numLock = layout.modifierMask(XK_Num_Lock);
    ignoredLocks_ = XCB_MOD_MASK_LOCK | numLock;

    // All grabs go out at once; the answers are read afterwards, in the same order.
    struct Attempt {
        HotKey key;
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    QList<Attempt> attempts;
    for (const WatchedKey& key : watchedKeys) {
        for (quint8 keycode : layout.keycodes(key.keysym)) {
            for (xcb_window_t root : std::as_const(roots_)) {
                for (quint16 locks : lockVariants(numLock)) {
                    const Grab grab{root, quint16(ctrlAlt_ | locks), keycode};
                    // owner_events off: every event of the grab comes for the root window,
                    // even when one of this program's own windows has focus.
                    attempts.append(
                        {key.key, grab,
                         xcb_grab_key_checked(connection_, 0, root, grab.modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
                }
            }
        }
    }

    QList<HotKey> taken;
    for (const Attempt& attempt : std::as_const(attempts)) {
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_, attempt.cookie), &std::free);
        if (error) {
            if (!taken.contains(attempt.key))
                taken.append(attempt.key);
            continue;
        }
        grabs_.append(attempt.grab);
        keyOfKeycode_.insert(attempt.grab.keycode, attempt.key);
    }

    // A combination another program holds in some lock state is left to it in all of them,
    // so it never works only while NumLock happens to be on.
    QList<HotKey> failed;
    for (const WatchedKey& key : watchedKeys) {
        if (!taken.contains(key.key))
            continue;
        failed.append(key.key);
        for (auto it = grabs_.begin(); it != grabs_.end();) {
            if (keyOfKeycode_.value(it->keycode) != key.key) {
                ++it;
                continue;
            }
            xcb_ungrab_key(connection_, it->keycode, it->root, it->modifiers);
            it = grabs_.erase(it);
        }
        keyOfKeycode_.removeIf([&](auto entry) { return entry.value() == key.key; });
    }
    xcb_flush(connection_);

    if (rawInput_.start(connection_, roots_, layout.modifierOfKeycode())) {
        probe_ = xcb_connect(nullptr, nullptr);
        for (const WatchedKey& key : watchedKeys) {
            if (key.pressSwallowedByServer)
                rawKeys_.insert(key.key);
        }
    }
    qGuiApp->installNativeEventFilter(this);
    return failed;
}

void XcbHotKeySource::ungrabAll() {
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    // Qt closes its connection with the application; the grabs go with it then.
    if (connection_ && qtConnection() == connection_) {
        for (const Grab& grab : std::as_const(grabs_))
            xcb_ungrab_key(connection_, grab.keycode, grab.root, grab.modifiers);
        rawInput_.stop();
        xcb_flush(connection_);
    }
    rawInput_.forget();
    rawKeys_.clear();
    if (probe_) {
        xcb_disconnect(probe_);
        probe_ = nullptr;
    }
    grabs_.clear();
    keyOfKeycode_.clear();
    connection_ = nullptr;
}

bool XcbHotKeySource::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);

    if (const auto raw = rawInput_.read(event)) {
        const auto found = keyOfKeycode_.constFind(raw->keycode);
        if (found != keyOfKeycode_.constEnd() && rawKeys_.contains(*found)) {
            // A key the server gives to another client holding the keyboard is not ours. Only
            // a key with Ctrl and Alt held could act, and only then is the keyboard probed:
            // the probe takes it from the focused program for an instant.
            const quint16 held = rawInput_.heldModifiers();
            const bool withCtrlAlt = (held & ctrlAlt_) == ctrlAlt_;
            onKey(*found, raw->pressed, raw->time,
                  withCtrlAlt && keyboardHeldElsewhere() ? quint16(0) : held);
        }
        return true; // selected here, not by Qt
    }

    const quint8 type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const auto found = keyOfKeycode_.constFind(key->detail);
    if (found == keyOfKeycode_.constEnd() || !roots_.contains(key->event))
        return false;
    if (!rawKeys_.contains(*found))
        onKey(*found, type == XCB_KEY_PRESS, key->time, key->state & modifierBits);
    return true;
}

void XcbHotKeySource::onKey(HotKey key, bool pressed, quint32 time, quint16 heldModifiers) {
    if (pressed) {
        releases_.press(int(key), time, (heldModifiers & ~ignoredLocks_) == ctrlAlt_);
        return;
    }
    releases_.release(int(key), time, (heldModifiers & ctrlAlt_) == ctrlAlt_);
    if (releases_.hasPending() && !releaseDelay_.isActive())
        releaseDelay_.start();
}

bool XcbHotKeySource::keyboardHeldElsewhere() {
    // Taking the keyboard for an instant fails while another client has it.
    if (!probe_ || xcb_connection_has_error(probe_))
        return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(probe_)).data->root;
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
        xcb_grab_keyboard_reply(probe_,
                                xcb_grab_keyboard(probe_, 0, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS)
        return true;
    xcb_ungrab_keyboard(probe_, XCB_CURRENT_TIME);
    xcb_flush(probe_);
    return false;
}

void XcbHotKeySource::emitReleases() {
    for (int key : releases_.takeReleased())
        emit keyReleased(HotKey(key));
}

} // namespace sonavek
