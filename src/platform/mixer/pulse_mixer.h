#pragma once

#include "services/mixer.h"

#include <functional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace sonavek {

// The default sink's volume on a PulseAudio server (PipeWire serves the same protocol).
// Levels are the server's own volumes: 0 is silence, 65536 (PA_VOLUME_NORM) is full volume.
// Each call waits for the server's answer on a private main loop, a few seconds at most, so a
// server that stops answering cannot freeze the window.
class PulseMixer final : public Mixer {
public:
    PulseMixer();
    ~PulseMixer() override;
    PulseMixer(const PulseMixer&) = delete;
    PulseMixer& operator=(const PulseMixer&) = delete;

    // Never starts a server: a desktop without one falls back to the sound card.
    bool open() override;
    // controlId is the default sink's index.
    bool findSpeakerVolume(MixerControl& control) override;
    // The loudest channel, which is what writeLevel() set on all of them. Both stop at full
    // volume: past it the server amplifies, and the volume scale ends there.
    std::optional<quint32> readLevel(const MixerControl& control) override;
    bool writeLevel(const MixerControl& control, quint32 level) override;

private:
    bool connected() const;
    void disconnect();
    bool iterateUntil(const std::function<bool()>& done, int boundMs);
    // Waits for op to finish and releases it; false when it failed or took too long.
    bool await(pa_operation* op);

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace sonavek
