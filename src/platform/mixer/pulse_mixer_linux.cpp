#include "platform/mixer/pulse_mixer.h"

#include <QCoreApplication>
#include <algorithm>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonavek {

namespace {

// A local server answers within milliseconds; these only guard against one that hangs.
constexpr int connectBoundMs = 3000;
constexpr int operationBoundMs = 2000;
// A server announces itself on the session bus a moment before its socket takes connections,
// and libpulse then waits for an announcement that does not come again. So while the server
// is away a connection is also tried again after a while, waiting longer each time, up to
// a few seconds.
constexpr int firstRetryMs = 250;
constexpr int lastRetryMs = 4000;
// Keys held on the slider write a few dozen levels a second; the server catches up within a
// fraction of one.
constexpr std::size_t maxUnseenWrites = 64;
// What PipeWire names as the default sink while it has none: for a moment after it starts,
// or when the last sink went. No sink answers to it.
constexpr const char* noDefaultSink = "@DEFAULT_SINK@";

QByteArray clientName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QByteArrayLiteral("Sonavek") : name.toUtf8();
}

quint32 levelOf(const pa_cvolume& volume) {
    // Past full volume the server amplifies; the scale stops at full volume.
    return std::min<quint32>(pa_cvolume_max(&volume), PA_VOLUME_NORM);
}

PulseMixer* mixerOf(void* userdata) {
    return static_cast<PulseMixer*>(userdata);
}

void contextStateChanged(pa_context*, void* userdata) {
    mixerOf(userdata)->onContextState();
}

void serverInfoArrived(pa_context*, const pa_server_info* info, void* userdata) {
    mixerOf(userdata)->onServerInfo(info);
}

void sinkInfoArrived(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol == 0 && info != nullptr)
        mixerOf(userdata)->onSinkInfo(info);
    else
        mixerOf(userdata)->onSinkInfoEnd();
}

void eventArrived(pa_context*, pa_subscription_event_type_t type, uint32_t index, void* userdata) {
    mixerOf(userdata)->onSinkOrServerEvent(type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK,
                                           type & PA_SUBSCRIPTION_EVENT_TYPE_MASK, index);
}

void sinkListed(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol == 0 && info != nullptr)
        mixerOf(userdata)->onSinkWithoutDefault();
}

void reconnectNow(pa_mainloop_api*, void* userdata) {
    mixerOf(userdata)->reconnect();
}

void retryTimeReached(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
    mixerOf(userdata)->retry();
}

void socketFolderChanged(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* userdata) {
    mixerOf(userdata)->onServerSocketFolderChanged();
}

// Where libpulse looks for the server by default: its local socket, or empty when that is not
// a file here (a server over the network, or no runtime folder).
std::string serverSocketPath() {
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (!server.isEmpty()) {
        if (server.startsWith("unix:"))
            return server.mid(5).toStdString();
        return server.startsWith('/') ? server.toStdString() : std::string();
    }
    const QByteArray runtime = qgetenv("PULSE_RUNTIME_PATH");
    if (!runtime.isEmpty())
        return runtime.toStdString() + "/native";
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    return xdg.isEmpty() ? std::string() : xdg.toStdString() + "/pulse/native";
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

void operationStateChanged(pa_operation*, void* userdata) {
    mixerOf(userdata)->signalWaiters();
}

// The loop's lock for one call from the UI thread.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        if (loop_ != nullptr)
            pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() {
        if (loop_ != nullptr)
            pa_threaded_mainloop_unlock(loop_);
    }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

struct SinkVolume {
    bool found = false;
    pa_cvolume volume{};
};

void takeSinkVolume(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol == 0 && info != nullptr) {
        auto* sink = static_cast<SinkVolume*>(userdata);
        sink->found = true;
        sink->volume = info->volume;
    }
}

void takeSuccess(pa_context*, int success, void* userdata) {
    *static_cast<bool*>(userdata) = success != 0;
}

} // namespace

PulseMixer::PulseMixer() = default;

PulseMixer::~PulseMixer() {
    closeLoop();
}

bool PulseMixer::open() {
    closeLoop();
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr)
        return false;
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return false;
    }
    bool ready = false;
    {
        const LoopLock lock(loop_);
        connectContext(false);
        waitUntil([this] { return available_ || contextFailed_; }, connectBoundMs);
        ready = available_;
        opened_ = ready;
    }
    if (!ready)
        closeLoop();
    return ready;
}

bool PulseMixer::findSpeakerVolume(MixerControl& control) {
    const LoopLock lock(loop_);
    if (!available_)
        return false;
    control.controlId = sinkIndex_;
    control.maximum = PA_VOLUME_NORM;
    return true;
}

std::optional<quint32> PulseMixer::readLevel(const MixerControl&) {
    const LoopLock lock(loop_);
    if (!available_ || !knowDefaultSink())
        return std::nullopt;
    // Asked afresh: the events about a change made a moment ago may still be on their way.
    SinkVolume sink;
    if (!await(
            pa_context_get_sink_info_by_name(context_, sinkName_.c_str(), takeSinkVolume, &sink)) ||
        !sink.found)
        return std::nullopt;
    return levelOf(sink.volume);
}

bool PulseMixer::writeLevel(const MixerControl&, quint32 level) {
    const LoopLock lock(loop_);
    if (!available_ || !knowDefaultSink() || !pa_cvolume_valid(&balance_))
        return false;
    pa_cvolume volume = balance_;
    pa_cvolume_scale(&volume, std::min<quint32>(level, PA_VOLUME_NORM));
    // Remembered before the server's event about it comes back, so that event is known as
    // this mixer's own. The balance stays the one found: scaling each write from the last
    // would wear it down by a rounding each time.
    volume_ = volume;
    ++writes_;
    unseenWrites_.push_back(volume);
    // A write that changed nothing gets no answer of its own; the oldest are let go.
    if (unseenWrites_.size() > maxUnseenWrites)
        unseenWrites_.pop_front();
    bool succeeded = false;
    return await(pa_context_set_sink_volume_by_name(context_, sinkName_.c_str(), &volume,
                                                    takeSuccess, &succeeded)) &&
           succeeded;
}

void PulseMixer::onContextState() {
    switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
        stopRetry();
        stopWatchingForServerSocket();
        pa_context_set_subscribe_callback(context_, eventArrived, this);
        if (pa_operation* op =
                pa_context_subscribe(context_,
                                     static_cast<pa_subscription_mask_t>(
                                         PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                                     nullptr, nullptr))
            pa_operation_unref(op);
        requestDefaultSink();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        contextFailed_ = true;
        setAvailable(false);
        // The context cannot be released inside its own callback: the next turn of the loop
        // does it. While a retry is set, it will.
        if (opened_ && retry_ == nullptr)
            pa_mainloop_api_once(pa_threaded_mainloop_get_api(loop_), reconnectNow, this);
        break;
    default:
        break;
    }
    signalWaiters();
}

void PulseMixer::onServerInfo(const pa_server_info* info) {
    if (info == nullptr)
        return;
    const std::string name =
        info->default_sink_name != nullptr && std::string(info->default_sink_name) != noDefaultSink
            ? info->default_sink_name
            : std::string();
    if (sinkName_ != name) {
        sinkName_ = name;
        sinkKnown_ = false;
    }
    if (sinkName_.empty()) {
        // None yet: the next sink event asks again. But PipeWire, restarted, may name none to
        // a connection made while it started even once it has one; when a sink is there, a
        // connection made afresh learns the default.
        if (pa_operation* op = pa_context_get_sink_info_list(context_, sinkListed, this))
            pa_operation_unref(op);
        return;
    }
    retryDelayMs_ = firstRetryMs;
    askForSink(
        pa_context_get_sink_info_by_name(context_, sinkName_.c_str(), sinkInfoArrived, this));
}

void PulseMixer::onSinkInfo(const pa_sink_info* info) {
    if (info->name == nullptr || sinkName_ != info->name)
        return; // an answer about the sink that was the default before
    const bool newSink = !sinkKnown_;
    // An answer asked for before this mixer's last write tells of the volume before it; the
    // event about the write brings a fresh one.
    const bool stale = !sinkQuestions_.empty() && sinkQuestions_.front() != writes_;
    if (stale && !newSink)
        return;
    const auto ownWrite =
        std::find_if(unseenWrites_.begin(), unseenWrites_.end(), [info](const pa_cvolume& v) {
            return pa_cvolume_equal(&v, &info->volume) != 0;
        });
    const bool seenOwnWrite = ownWrite != unseenWrites_.end();
    const bool changed = newSink || (!seenOwnWrite && !pa_cvolume_equal(&volume_, &info->volume));
    // The server applies writes in order: the ones before a write seen are done with too.
    // The volume known stays the latest write's, whichever one the answer told of.
    if (seenOwnWrite)
        unseenWrites_.erase(unseenWrites_.begin(), ownWrite + 1);
    else if (changed)
        unseenWrites_.clear();
    sinkKnown_ = true;
    sinkIndex_ = info->index;
    if (changed)
        volume_ = info->volume;
    if (newSink || (changed && pa_cvolume_max(&info->volume) > PA_VOLUME_MUTED))
        balance_ = info->volume;
    if (!available_) {
        setAvailable(true);
    } else if (changed && opened_) {
        const quint32 level = levelOf(volume_);
        QMetaObject::invokeMethod(
            this, [this, level] { emit levelChanged(level); }, Qt::QueuedConnection);
    }
    signalWaiters();
}

void PulseMixer::onSinkInfoEnd() {
    if (!sinkQuestions_.empty())
        sinkQuestions_.pop_front();
}

void PulseMixer::askForSink(pa_operation* op) {
    if (op == nullptr)
        return;
    sinkQuestions_.push_back(writes_);
    pa_operation_unref(op);
}

void PulseMixer::onSinkOrServerEvent(unsigned facility, unsigned type, quint32 index) {
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        requestDefaultSink(); // the default sink may be another now
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        // A sink that comes or goes can move the default without a server event of its own:
        // PipeWire, starting, names its first sink the default only after announcing it.
        if (!sinkKnown_ || type != PA_SUBSCRIPTION_EVENT_CHANGE)
            requestDefaultSink();
        else if (index == sinkIndex_)
            askForSink(pa_context_get_sink_info_by_index(context_, index, sinkInfoArrived, this));
    }
}

void PulseMixer::onSinkWithoutDefault() {
    if (sinkName_.empty() && retry_ == nullptr)
        retryLater();
}

void PulseMixer::reconnect() {
    if (!opened_)
        return; // closing: the loop stops after this turn
    dropContext();
    // libpulse watches the session bus for a server to appear and connects then.
    connectContext(true);
    stopRetry();
    // No socket, no server: no trying by time until one appears.
    if (watchForServerSocket())
        return;
    retryLater();
}

void PulseMixer::retryLater() {
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when),
                   static_cast<pa_usec_t>(retryDelayMs_) * PA_USEC_PER_MSEC);
    retryDelayMs_ = std::min(retryDelayMs_ * 2, lastRetryMs);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    retry_ = api->time_new(api, &when, retryTimeReached, this);
}

void PulseMixer::retry() {
    stopRetry();
    if (context_ == nullptr || pa_context_get_state(context_) != PA_CONTEXT_READY ||
        sinkName_.empty())
        reconnect();
}

void PulseMixer::stopRetry() {
    if (retry_ != nullptr) {
        pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
        retry_ = nullptr;
    }
}

bool PulseMixer::watchForServerSocket() {
    stopWatchingForServerSocket();
    const std::string socket = serverSocketPath();
    if (socket.empty() || exists(socket))
        return false;
    socketWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (socketWatch_ < 0)
        return false;
    // The socket's folder may itself go with the server and come back with it.
    const std::string folder = folderOf(socket);
    const uint32_t made = IN_CREATE | IN_MOVED_TO;
    const bool inFolder = inotify_add_watch(socketWatch_, folder.c_str(), made) >= 0;
    const bool aboveIt = inotify_add_watch(socketWatch_, folderOf(folder).c_str(), made) >= 0;
    const bool watching = inFolder || aboveIt;
    // Made meanwhile: no event will tell.
    if (!watching || exists(socket)) {
        stopWatchingForServerSocket();
        return false;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    socketWatchEvent_ =
        api->io_new(api, socketWatch_, PA_IO_EVENT_INPUT, socketFolderChanged, this);
    return true;
}

void PulseMixer::onServerSocketFolderChanged() {
    // Something was made there: the socket, or its folder. Connecting again watches anew
    // if the socket is still missing.
    reconnect();
}

void PulseMixer::stopWatchingForServerSocket() {
    if (socketWatchEvent_ != nullptr) {
        pa_threaded_mainloop_get_api(loop_)->io_free(socketWatchEvent_);
        socketWatchEvent_ = nullptr;
    }
    if (socketWatch_ >= 0) {
        ::close(socketWatch_);
        socketWatch_ = -1;
    }
}

void PulseMixer::signalWaiters() {
    pa_threaded_mainloop_signal(loop_, 0);
}

void PulseMixer::connectContext(bool waitForServer) {
    contextFailed_ = false;
    sinkKnown_ = false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName().constData());
    if (context_ == nullptr) {
        contextFailed_ = true;
        return;
    }
    pa_context_set_state_callback(context_, contextStateChanged, this);
    const auto flags = static_cast<pa_context_flags_t>(
        PA_CONTEXT_NOAUTOSPAWN | (waitForServer ? PA_CONTEXT_NOFAIL : PA_CONTEXT_NOFLAGS));
    // A connection that fails at once is left to the retry.
    if (pa_context_connect(context_, nullptr, flags, nullptr) < 0)
        contextFailed_ = true;
}

void PulseMixer::dropContext() {
    if (context_ == nullptr)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    sinkQuestions_.clear();
}

void PulseMixer::closeLoop() {
    if (loop_ == nullptr)
        return;
    {
        const LoopLock lock(loop_);
        opened_ = false;
        stopRetry();
        stopWatchingForServerSocket();
        dropContext();
        available_ = false;
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseMixer::setAvailable(bool available) {
    if (available_ == available)
        return;
    available_ = available;
    if (opened_)
        QMetaObject::invokeMethod(
            this, [this, available] { emit availableChanged(available); }, Qt::QueuedConnection);
}

bool PulseMixer::knowDefaultSink() {
    if (sinkKnown_)
        return true;
    // The server may have settled on a default since it last said it had none, without an
    // event to tell: ask, and wait for that sink's answer, which comes after the server's.
    if (!await(pa_context_get_server_info(context_, serverInfoArrived, this)) || sinkName_.empty())
        return false;
    return waitUntil([this] { return sinkKnown_ || !available_; }, operationBoundMs) && sinkKnown_;
}

void PulseMixer::requestDefaultSink() {
    if (pa_operation* op = pa_context_get_server_info(context_, serverInfoArrived, this))
        pa_operation_unref(op);
}

bool PulseMixer::waitUntil(const std::function<bool()>& done, int boundMs) {
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang = false;
    } alarm{loop_};
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(boundMs) * PA_USEC_PER_MSEC);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    pa_time_event* timer = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
            auto* a = static_cast<Alarm*>(userdata);
            a->rang = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        },
        &alarm);
    while (!done() && !alarm.rang)
        pa_threaded_mainloop_wait(loop_);
    api->time_free(timer);
    return done();
}

bool PulseMixer::await(pa_operation* op) {
    if (op == nullptr)
        return false;
    pa_operation_set_state_callback(op, operationStateChanged, this);
    waitUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; },
              operationBoundMs);
    // Cancelling drops the callback, so a late answer cannot write into a finished call's
    // variables.
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_operation_cancel(op);
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    return done;
}

} // namespace sonavek
