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

// Watches the keys through passive grabs on the root windows of Qt's own X connection.
// A grab takes its key only with exactly Ctrl+Alt (NumLock and CapsLock aside), so Shift
// held as well, or a missing modifier, leaves the key to the program that has focus.
// The keypad's keys are read from raw input (see XcbRawKeyInput); their grabs still keep
// them from other programs and tell whether another program holds them. Raw input shows
// keys that the server gives to another client holding the whole keyboard (a screen locker,
// a password prompt): those count only while no other client holds it.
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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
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
    XcbRawKeyInput rawInput_;
    QSet<HotKey> rawKeys_;
    KeyReleaseFilter releases_;
    QTimer releaseDelay_;
};

} // namespace sonavek
