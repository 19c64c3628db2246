#pragma once

#include <QObject>
#include <optional>

namespace sonavek {

// The description of the speaker volume control, as far as the volume logic uses it.
// All zero until a lookup succeeds. Levels run from 0 (silence) to maximum.
struct MixerControl {
    quint32 controlId = 0;
    qint32 maximum = 0;
};

// The system's master output volume.
// Contract: calls are synchronous and made on the UI thread; none of them shows anything.
// The signals are emitted on the UI thread, queued: never from inside a call.
class Mixer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects to the system's mixer. False when there is none to talk to.
    virtual bool open() = 0;
    // Looks up the speaker volume control of the default output. False when there is none;
    // control then keeps its fields.
    virtual bool findSpeakerVolume(MixerControl& control) = 0;
    // The control's level, 0 to control.maximum; nullopt when it cannot be read.
    virtual std::optional<quint32> readLevel(const MixerControl& control) = 0;
    // Sets the control's loudest channel to level and scales the others with it, so the
    // balance between them stays (through silence too). False when the write failed.
    virtual bool writeLevel(const MixerControl& control, quint32 level) = 0;

signals:
    // The level was changed by someone else: another program, the desktop's volume keys, or
    // another output becoming the default. Never for this mixer's own writes.
    void levelChanged(quint32 level);
    // The mixer went away (its sound server stopped) or came back after open() succeeded.
    // Once it is back, readLevel() tells the level.
    void availableChanged(bool available);
};

} // namespace sonavek
