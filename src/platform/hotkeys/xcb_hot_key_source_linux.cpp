#include "platform/hotkeys/xcb_hot_key_source.h"
#include "platform/hotkeys/xcb_keyboard_layout.h"

#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

// xkb.h names a member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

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

// How long a release waits for the press that would mark it as auto-repeat, on a server that
// cannot be asked to leave out those releases. The server sends the two together, so this only
// covers a busy moment between reading them.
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

// While a key is held the server repeats it as a release and a press each time; asked, it sends
// this connection the presses only, so a held key's one release is its real one however late a
// busy program reads its events. Without XKB the release filter tells the repeats apart.
void askForRepeatsWithoutReleases(xcb_connection_t* connection) {
    const auto use = std::unique_ptr<xcb_xkb_use_extension_reply_t, decltype(&std::free)>(
        xcb_xkb_use_extension_reply(
            connection,
            xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
            nullptr),
        &std::free);
    if (!use || !use->supported)
        return;
    const auto flags = std::unique_ptr<xcb_xkb_per_client_flags_reply_t, decltype(&std::free)>(
        xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
            nullptr),
        &std::free);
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
    askForRepeatsWithoutReleases(connection_);
    const XcbKeyboardLayout layout(connection_);
    readModifiers(layout);
    const QList<HotKey> failed = grab(QList<HotKey>(std::begin(AllHotKeys), std::end(AllHotKeys)));
    startRawInput(layout);
    qGuiApp->installNativeEventFilter(this);
    waiting_ = failed;
    claimHolderSelection();
    return failed;
}

void XcbHotKeySource::readModifiers(const XcbKeyboardLayout& layout) {
    const quint16 alt = layout.modifierMask(XK_Alt_L);
    ctrlAlt_ = XCB_MOD_MASK_CONTROL | (alt ? alt : quint16(XCB_MOD_MASK_1));
    numLock_ = layout.modifierMask(XK_Num_Lock);
    ignoredLocks_ = XCB_MOD_MASK_LOCK | numLock_;
}

void XcbHotKeySource::startRawInput(const XcbKeyboardLayout& layout) {
    if (!rawInput_.start(connection_, roots_, layout.modifierOfKeycode()))
        return;
    probe_ = xcb_connect(nullptr, nullptr);
    for (const WatchedKey& key : watchedKeys)
        if (key.pressSwallowedByServer)
            rawKeys_.insert(key.key);
}

QList<HotKey> XcbHotKeySource::grab(const QList<HotKey>& keys) {
    QList<GrabAnswer> answers = readAnswers(sendGrabs(keys));
    const QList<HotKey> refused = giveBackRefusedKeys(answers);
    for (const GrabAnswer& answer : std::as_const(answers)) {
        grabs_.append(answer.grab);
        keyOfKeycode_.insert(answer.grab.keycode, answer.key);
    }
    xcb_flush(connection_);
    return refused;
}

QList<XcbHotKeySource::GrabRequest> XcbHotKeySource::sendGrabs(const QList<HotKey>& keys) const {
    const XcbKeyboardLayout layout(connection_);
    // All grabs go out at once; the answers are read afterwards, in the same order.
    QList<GrabRequest> requests;
    for (const WatchedKey& key : watchedKeys) {
        if (!keys.contains(key.key))
            continue;
        for (quint8 keycode : layout.keycodes(key.keysym)) {
            for (xcb_window_t root : std::as_const(roots_)) {
                for (quint16 locks : lockVariants(numLock_)) {
                    const Grab grab{root, quint16(ctrlAlt_ | locks), keycode};
                    // owner_events off: every event of the grab comes for the root window,
                    // even when one of this program's own windows has focus.
                    requests.append(
                        {key.key, grab,
                         xcb_grab_key_checked(connection_, 0, root, grab.modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
                }
            }
        }
    }
    return requests;
}

QList<XcbHotKeySource::GrabAnswer>
XcbHotKeySource::readAnswers(const QList<GrabRequest>& requests) const {
    QList<GrabAnswer> answers;
    for (const GrabRequest& request : requests) {
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_, request.cookie), &std::free);
        answers.append({request.key, request.grab, !error});
    }
    return answers;
}

QList<HotKey> XcbHotKeySource::giveBackRefusedKeys(QList<GrabAnswer>& answers) const {
    // A combination another program holds in some lock state is left to it in all of them,
    // so it never works only while NumLock happens to be on.
    QList<HotKey> refused;
    for (const GrabAnswer& answer : std::as_const(answers))
        if (!answer.granted && !refused.contains(answer.key))
            refused.append(answer.key);
    answers.removeIf([&](const GrabAnswer& answer) {
        if (!refused.contains(answer.key))
            return false;
        if (answer.granted)
            xcb_ungrab_key(connection_, answer.grab.keycode, answer.grab.root,
                           answer.grab.modifiers);
        return true;
    });
    return refused;
}

void XcbHotKeySource::claimHolderSelection() {
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    std::free(xcb_xfixes_query_version_reply(connection_,
                                             xcb_xfixes_query_version(connection_, 5, 0), nullptr));
    const char name[] = "_SONAVEK_HOT_KEYS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof(name) - 1, name),
                              nullptr),
        &std::free);
    if (!atom)
        return;
    holderSelection_ = atom->atom;
    selectionNotifyEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // A window of its own to own the selection with: destroying it lets the selection go
    // only if it is still ours.
    holderWindow_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, holderWindow_, roots_.constFirst(), -1, -1,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!grabs_.isEmpty())
        ownHolderSelection();
    watchHolderSelection(!waiting_.isEmpty());
    xcb_flush(connection_);
}

bool XcbHotKeySource::ownHolderSelection() {
    xcb_set_selection_owner(connection_, holderWindow_, holderSelection_, XCB_CURRENT_TIME);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, holderSelection_), nullptr),
        &std::free);
    return owner && owner->owner == holderWindow_;
}

void XcbHotKeySource::watchHolderSelection(bool watch) {
    const quint32 events = watch ? XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                       XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                       XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE
                                 : 0;
    xcb_xfixes_select_selection_input(connection_, holderWindow_, holderSelection_, events);
}

void XcbHotKeySource::takeWaitingKeys() {
    if (!connection_ || waiting_.isEmpty() || qtConnection() != connection_)
        return;
    // Copies waiting side by side all hear that the keys are free: the one that wins the
    // selection takes them, the others wait for it in turn.
    if (!ownHolderSelection())
        return;
    waiting_ = grab(waiting_);
    if (waiting_.isEmpty())
        watchHolderSelection(false);
    xcb_flush(connection_);
}

void XcbHotKeySource::ungrabAll() {
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    // Qt closes its connection with the application; the grabs go with it then.
    if (connection_ && qtConnection() == connection_) {
        for (const Grab& grab : std::as_const(grabs_))
            xcb_ungrab_key(connection_, grab.keycode, grab.root, grab.modifiers);
        rawInput_.stop();
        // After the grabs are gone: a copy waiting for the selection then finds the keys free.
        if (holderWindow_) {
            watchHolderSelection(false);
            xcb_destroy_window(connection_, holderWindow_);
        }
        xcb_flush(connection_);
    }
    holderWindow_ = 0;
    waiting_.clear();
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
    if (selectionNotifyEvent_ && type == selectionNotifyEvent_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != holderSelection_)
            return false; // Qt's clipboard watches its own
        // The owner is none when the holder let the selection go, destroyed its window or
        // ended: its grabs have gone before anything asked next is done.
        if (notify->owner == XCB_NONE)
            QMetaObject::invokeMethod(
                this, [this] { takeWaitingKeys(); }, Qt::QueuedConnection);
        return true;
    }
    if (type == XCB_SELECTION_REQUEST) {
        // Nothing is offered under the holder selection: a request for it is refused.
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (!holderSelection_ || request->selection != holderSelection_)
            return false;
        xcb_selection_notify_event_t refusal = {};
        refusal.response_type = XCB_SELECTION_NOTIFY;
        refusal.time = request->time;
        refusal.requestor = request->requestor;
        refusal.selection = request->selection;
        refusal.target = request->target;
        refusal.property = XCB_NONE;
        xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&refusal));
        xcb_flush(connection_);
        return true;
    }
    if (type == XCB_SELECTION_CLEAR)
        return holderSelection_ &&
               reinterpret_cast<const xcb_selection_clear_event_t*>(event)->selection ==
                   holderSelection_;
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
