#pragma once

#include "services/mixer.h"

#include <deque>
#include <functional>
#include <pulse/volume.h>
#include <string>

struct pa_context;
struct pa_operation;
struct pa_server_info;
struct pa_sink_info;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_io_event;

namespace sonavek {

// The volume of the PulseAudio server's default sink (PipeWire serves the same protocol),
// whichever sink that is at the time: the mixer follows the server's default, as the desktop's
// own volume control does. Levels are the server's own volumes: 0 is silence, 65536
// (PA_VOLUME_NORM) is full volume.
//
// The connection runs on libpulse's own thread and hears the server's sink and server events,
// so changes made elsewhere arrive as levelChanged(). When the server goes away the mixer
// reports it and connects again once a server announces itself on the session bus, trying
// again now and then while the server's socket is there but does not answer yet. With no
// socket at all it waits for one to appear instead, so an idle program without a server
// does not wake up. A server that says it has no default sink while it has sinks is asked
// again on a fresh connection: PipeWire, restarted, can go on telling a connection made while
// it started that it has none.
// Calls wait for the server's answer a few seconds at most, so a server that stops answering
// cannot freeze the window.
class PulseMixer final : public Mixer {
public:
    PulseMixer();
    ~PulseMixer() override;
    PulseMixer(const PulseMixer&) = delete;
    PulseMixer& operator=(const PulseMixer&) = delete;

    // Never starts a server: a desktop without one falls back to the sound card.
    bool open() override;
    // controlId is the default sink's index at the lookup; reads and writes go to the sink
    // that is the default when they are made.
    bool findSpeakerVolume(MixerControl& control) override;
    // The loudest channel. Both this and writeLevel() stop at full volume: past it the server
    // amplifies, and the volume scale ends there.
    std::optional<quint32> readLevel(const MixerControl& control) override;
    bool writeLevel(const MixerControl& control, quint32 level) override;

    // What the rest runs on libpulse's thread, with the loop locked; public for its callbacks.
    void onContextState();
    void onServerInfo(const pa_server_info* info);
    void onSinkInfo(const pa_sink_info* info);
    void onSinkInfoEnd();
    void onSinkOrServerEvent(unsigned facility, unsigned type, quint32 index);
    void onSinkWithoutDefault();
    void reconnect();
    void retry();
    void stopRetry();
    void onServerSocketFolderChanged();
    void signalWaiters();

private:
    void connectContext(bool waitForServer);
    // When the server's socket is known and not there: watches for it and returns true.
    bool watchForServerSocket();
    void stopWatchingForServerSocket();
    void dropContext();
    // Connects again after the current delay, which doubles each time up to a few seconds.
    void retryLater();
    void closeLoop();
    void setAvailable(bool available);
    void requestDefaultSink();
    // With the loop locked: whether the default sink is known, asking the server when not.
    bool knowDefaultSink();
    // Sends a question about a sink, remembering how many writes came before it.
    void askForSink(pa_operation* op);
    // With the loop locked: waits until done() or boundMs passed; false on the time-out.
    bool waitUntil(const std::function<bool()>& done, int boundMs);
    // Waits for op to finish and releases it; false when it failed or took too long.
    bool await(pa_operation* op);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    // An inotify descriptor on the server socket's folder (and the folder above), and its
    // event on the loop.
    int socketWatch_ = -1;
    pa_io_event* socketWatchEvent_ = nullptr;
    int retryDelayMs_ = 250;
    // Set once open() succeeded: from then on the mixer reports changes and reconnects.
    bool opened_ = false;
    bool available_ = false;
    bool contextFailed_ = false;
    // The default sink as last heard of (empty while the server names none: while it has
    // sinks, connecting again may learn it); its volume as last seen or written, and the last
    // volume that was not silent, whose balance a write from silence brings back.
    std::string sinkName_;
    quint32 sinkIndex_ = 0;
    bool sinkKnown_ = false;
    pa_cvolume volume_{};
    pa_cvolume balance_{};
    // This mixer's writes so far, and for each question about the sink still unanswered, the
    // count when it was asked: the server answers in order.
    quint64 writes_ = 0;
    std::deque<quint64> sinkQuestions_;
    // The volumes written and not yet seen in an answer, oldest first. PipeWire applies a
    // write a moment after it acknowledged it, so an answer asked for after a later write
    // can still tell of an earlier one: that is this mixer's own too, not a change elsewhere.
    std::deque<pa_cvolume> unseenWrites_;
};

} // namespace sonavek
