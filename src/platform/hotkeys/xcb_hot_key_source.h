#pragma once

#include "platform/hotkeys/key_release_filter.h"
#include "platform/hotkeys/xcb_raw_key_input.h"
#include "services/hot_key_source.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

namespace sonavek {

class XcbKeyboardLayout;

// Watches the keys through passive grabs on the root windows of Qt's own X connection.
// A grab takes its key only with exactly Ctrl+Alt (NumLock and CapsLock aside), so Shift
// held as well, or a missing modifier, leaves the key to the program that has focus.
// The keypad's keys are read from raw input (see XcbRawKeyInput); their grabs still keep
// them from other programs and tell whether another program holds them. Raw input shows
// keys that the server gives to another client holding the whole keyboard (a screen locker,
// a password prompt): those count only while no other client holds it.
// The copy of the program that holds keys owns the X selection _SONAVEK_HOT_KEYS. A copy that
// could not take some keys watches that selection (XFixes) and takes them when its owner goes
// away: a second copy gets the keys once the first exits, without looking again and again.
class XcbHotKeySource final : public HotKeySource, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XcbHotKeySource(QObject* parent = nullptr);
    ~XcbHotKeySource() override;

    bool isSupported() const override;
    QList<HotKey> start() override;

private:
    struct Grab {
        quint32 root;
        quint16 modifiers;
        quint8 keycode;
    };

    // A grab asked of the server, and its answer once read.
    struct GrabRequest {
        HotKey key;
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    struct GrabAnswer {
        HotKey key;
        Grab grab;
        bool granted;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
    // Which modifier bits Alt and NumLock set in the present keyboard mapping.
    void readModifiers(const XcbKeyboardLayout& layout);
    // Raw input for the keys whose press the server swallows; see the class comment.
    void startRawInput(const XcbKeyboardLayout& layout);
    // Grabs the keys; returns those another client holds, none of whose grabs are kept.
    QList<HotKey> grab(const QList<HotKey>& keys);
    // The three steps of a grab: ask for every combination of each key at once, read the
    // answers in the same order, give back the grants of every key refused in any of them.
    QList<GrabRequest> sendGrabs(const QList<HotKey>& keys) const;
    QList<GrabAnswer> readAnswers(const QList<GrabRequest>& requests) const;
    // Leaves in answers only the grants of the keys not refused; returns the refused keys.
    QList<HotKey> giveBackRefusedKeys(QList<GrabAnswer>& answers) const;
    void claimHolderSelection();
    bool ownHolderSelection();
    void watchHolderSelection(bool watch);
    void takeWaitingKeys();
    void onKey(HotKey key, bool pressed, quint32 time, quint16 heldModifiers);
    bool keyboardHeldElsewhere();
    void ungrabAll();
    void emitReleases();

    xcb_connection_t* connection_ = nullptr;
    // A connection of its own, to ask whether another client holds the keyboard.
    xcb_connection_t* probe_ = nullptr;
    QList<Grab> grabs_;
    QList<quint32> roots_;
    QHash<quint8, HotKey> keyOfKeycode_;
    quint16 ctrlAlt_ = 0;
    quint16 ignoredLocks_ = 0;
    quint16 numLock_ = 0;
    // The keys another client held at start, taken when the holder selection is let go.
    QList<HotKey> waiting_;
    quint32 holderSelection_ = 0;
    quint32 holderWindow_ = 0;
    quint8 selectionNotifyEvent_ = 0;
    XcbRawKeyInput rawInput_;
    QSet<HotKey> rawKeys_;
    KeyReleaseFilter releases_;
    QTimer releaseDelay_;
};

} // namespace sonavek
