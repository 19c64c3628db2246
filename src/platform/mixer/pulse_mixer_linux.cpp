#include "platform/mixer/pulse_mixer.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>
#include <string>

namespace sonavek {

namespace {

// A local server answers within milliseconds; these only guard against one that hangs.
constexpr int connectBoundMs = 3000;
constexpr int operationBoundMs = 2000;

struct SinkVolume {
    bool found = false;
    quint32 index = 0;
    pa_cvolume volume{};
};

void takeSinkVolume(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol != 0 || info == nullptr)
        return;
    auto* sink = static_cast<SinkVolume*>(userdata);
    sink->found = true;
    sink->index = info->index;
    sink->volume = info->volume;
}

void takeDefaultSinkName(pa_context*, const pa_server_info* info, void* userdata) {
    if (info != nullptr && info->default_sink_name != nullptr)
        *static_cast<std::string*>(userdata) = info->default_sink_name;
}

void takeSuccess(pa_context*, int success, void* userdata) {
    *static_cast<bool*>(userdata) = success != 0;
}

QByteArray clientName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QByteArrayLiteral("Sonavek") : name.toUtf8();
}

} // namespace

PulseMixer::PulseMixer() = default;

PulseMixer::~PulseMixer() {
    disconnect();
}

bool PulseMixer::open() {
    disconnect();
    loop_ = pa_mainloop_new();
    if (loop_ == nullptr)
        return false;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), clientName().constData());
    if (context_ == nullptr ||
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    iterateUntil(
        [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || connected(); },
        connectBoundMs);
    if (!connected()) {
        disconnect();
        return false;
    }
    return true;
}

bool PulseMixer::findSpeakerVolume(MixerControl& control) {
    if (!connected())
        return false;
    std::string sinkName;
    if (!await(pa_context_get_server_info(context_, takeDefaultSinkName, &sinkName)) ||
        sinkName.empty())
        return false;
    SinkVolume sink;
    if (!await(
            pa_context_get_sink_info_by_name(context_, sinkName.c_str(), takeSinkVolume, &sink)) ||
        !sink.found)
        return false;
    control.controlId = sink.index;
    control.maximum = PA_VOLUME_NORM;
    return true;
}

std::optional<quint32> PulseMixer::readLevel(const MixerControl& control) {
    if (!connected())
        return std::nullopt;
    SinkVolume sink;
    if (!await(pa_context_get_sink_info_by_index(context_, control.controlId, takeSinkVolume,
                                                 &sink)) ||
        !sink.found)
        return std::nullopt;
    // Past full volume the server amplifies; the scale stops at full volume.
    return std::min<quint32>(pa_cvolume_max(&sink.volume), PA_VOLUME_NORM);
}

bool PulseMixer::writeLevel(const MixerControl& control, quint32 level) {
    if (!connected())
        return false;
    // The channel count is the sink's; a volume with another count is refused.
    SinkVolume sink;
    if (!await(pa_context_get_sink_info_by_index(context_, control.controlId, takeSinkVolume,
                                                 &sink)) ||
        !sink.found)
        return false;
    pa_cvolume volume;
    if (pa_cvolume_set(&volume, sink.volume.channels, std::min<quint32>(level, PA_VOLUME_NORM)) ==
        nullptr)
        return false;
    bool succeeded = false;
    return await(pa_context_set_sink_volume_by_index(context_, control.controlId, &volume,
                                                     takeSuccess, &succeeded)) &&
           succeeded;
}

bool PulseMixer::connected() const {
    return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseMixer::disconnect() {
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_ != nullptr) {
        pa_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

bool PulseMixer::iterateUntil(const std::function<bool()>& done, int boundMs) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(boundMs);
    while (!done()) {
        const auto left = duration_cast<microseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Unlike pa_mainloop_iterate(), poll waits at most until the deadline.
        if (pa_mainloop_prepare(loop_, static_cast<int>(left)) < 0 || pa_mainloop_poll(loop_) < 0 ||
            pa_mainloop_dispatch(loop_) < 0)
            return false;
    }
    return true;
}

bool PulseMixer::await(pa_operation* op) {
    if (op == nullptr)
        return false;
    iterateUntil([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING || !connected(); },
                 operationBoundMs);
    // Cancelling drops the callback, so a late answer cannot write into a finished call's
    // variables.
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_operation_cancel(op);
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

} // namespace sonavek
