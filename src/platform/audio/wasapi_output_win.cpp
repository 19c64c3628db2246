#include "platform/audio/wasapi_output.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <mmreg.h>
#include <objbase.h>
#include <utility>

namespace sonavek::audio {

using Microsoft::WRL::ComPtr;

namespace {

using std::chrono::milliseconds;

// Large, so the program wakes rarely; Stop and Reset act on what the stream holds, so this
// costs no reaction time.
constexpr milliseconds kBufferTarget{500};
// Playback starts as soon as this much is written.
constexpr milliseconds kStartThreshold{20};
// REFERENCE_TIME counts 100 ns.
constexpr long long kHundredNanosPerMillisecond = 10'000;
// A stream that cannot be opened anew (another program holds the device for itself, the
// audio service restarts) is tried again after these waits, doubling, for this long in all.
constexpr milliseconds kFirstRetry{250};
constexpr milliseconds kLongestRetry{4000};
constexpr milliseconds kGiveUpAfter{60'000};

std::string systemText(HRESULT result) {
    switch (result) {
    case HRESULT(E_NOTFOUND):
        return "there is no audio output device";
    case AUDCLNT_E_DEVICE_INVALIDATED:
        return "the audio device was removed";
    case AUDCLNT_E_SERVICE_NOT_RUNNING:
        return "the Windows audio service is not running";
    case AUDCLNT_E_DEVICE_IN_USE:
        return "the audio device is in use by another program";
    case AUDCLNT_E_UNSUPPORTED_FORMAT:
        return "the sound has a format the output does not take";
    default:
        break;
    }
    QString message = qt_error_string(int(result)).trimmed();
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message.toStdString();
}

std::string unavailable(HRESULT result) {
    return "Sound cannot be played: no audio output could be opened (" + systemText(result) + ").";
}

std::string lost(HRESULT result) {
    return "Sound stopped: the connection to the audio output was lost (" + systemText(result) +
           ").";
}

} // namespace

// Passes the system's notices on to the output for as long as it wants them. The system may
// still deliver a notice while the output unregisters, or just after: once forget() has
// returned, such a notice finds no one.
class WasapiOutput::Relay {
public:
    explicit Relay(std::function<void()> news) : news_(std::move(news)) {}
    void pass() {
        const std::lock_guard lock(mutex_);
        if (news_)
            news_();
    }
    void forget() {
        const std::lock_guard lock(mutex_);
        news_ = nullptr;
    }

private:
    std::mutex mutex_;
    std::function<void()> news_;
};

// Tells the output when the user picks another default device, or a device goes away (the
// stream's may be the one). Called on a thread of the system's, which must not be kept waiting.
class WasapiOutput::DeviceWatcher : public ComObject<IMMNotificationClient> {
public:
    explicit DeviceWatcher(std::function<void()> lookAgain) : relay_(std::move(lookAgain)) {}
    void forget() { relay_.forget(); }

    // Only the default for playing music and games (eConsole) is the stream's: a headset made
    // the default for calls leaves it where it is.
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole)
            relay_.pass();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD state) override {
        if (state != DEVICE_STATE_ACTIVE)
            relay_.pass();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override {
        relay_.pass();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

private:
    Relay relay_;
};

// Tells the output when the system has taken its stream away: the device's format was changed,
// another program took the device for itself, the device went, the audio service stopped.
// The stream's calls fail from then on; the notice only makes the output look at once.
class WasapiOutput::SessionWatcher : public ComObject<IAudioSessionEvents> {
public:
    explicit SessionWatcher(std::function<void()> lost) : relay_(std::move(lost)) {}
    void forget() { relay_.forget(); }

    HRESULT STDMETHODCALLTYPE OnSessionDisconnected(AudioSessionDisconnectReason) override {
        relay_.pass();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDisplayNameChanged(LPCWSTR, LPCGUID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnIconPathChanged(LPCWSTR, LPCGUID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSimpleVolumeChanged(float, BOOL, LPCGUID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnChannelVolumeChanged(DWORD, float*, DWORD, LPCGUID) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnGroupingParamChanged(LPCGUID, LPCGUID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChanged(AudioSessionState) override { return S_OK; }

private:
    Relay relay_;
};

WasapiOutput::WasapiOutput(std::function<void()> wake)
    : WasapiOutput(std::move(wake), createDeviceEnumerator) {}

WasapiOutput::WasapiOutput(std::function<void()> wake, DeviceEnumeratorFactory makeEnumerator)
    : wake_(std::move(wake)), makeEnumerator_(std::move(makeEnumerator)),
      waker_([this] { runWaker(); }) {}

WasapiOutput::~WasapiOutput() {
    disconnect();
    {
        std::lock_guard lock(wakerMutex_);
        quitWaker_ = true;
    }
    wakerChanged_.notify_one();
    waker_.join();
}

// Calls `wake` once the moment set last comes: the thread then finds room in the buffer, or
// a stream to open anew.
void WasapiOutput::runWaker() {
    std::unique_lock lock(wakerMutex_);
    while (!quitWaker_) {
        if (!wakeAt_) {
            wakerChanged_.wait(lock);
            continue;
        }
        const Clock::time_point at = *wakeAt_;
        if (wakerChanged_.wait_until(lock, at) == std::cv_status::timeout && wakeAt_ == at) {
            wakeAt_.reset();
            lock.unlock();
            wake_();
            lock.lock();
        }
    }
}

void WasapiOutput::wakeAt(std::optional<Clock::time_point> at) {
    {
        std::lock_guard lock(wakerMutex_);
        wakeAt_ = at;
    }
    wakerChanged_.notify_one();
}

bool WasapiOutput::connect(std::string* reason) {
    if (enumerator_)
        return true;
    // The playback thread is the stream's own: free-threaded, so the system's threads may call
    // the watchers at any time.
    if (!comInitialized_) {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(result) && result != RPC_E_CHANGED_MODE) {
            *reason = unavailable(result);
            return false;
        }
        comInitialized_ = SUCCEEDED(result);
        comThread_ = std::this_thread::get_id();
    }
    HRESULT result = makeEnumerator_(enumerator_);
    if (FAILED(result) || !enumerator_) {
        *reason = unavailable(FAILED(result) ? result : E_FAIL);
        enumerator_.Reset();
        return false;
    }
    deviceWatcher_ = adopt(new DeviceWatcher([this] {
        defaultChanged_ = true;
        wake_();
    }));
    // Without the notices the stream stays on the device it has: no reason not to play.
    if (FAILED(enumerator_->RegisterEndpointNotificationCallback(deviceWatcher_.Get()))) {
        deviceWatcher_->forget();
        deviceWatcher_.Reset();
    }
    return true;
}

void WasapiOutput::disconnect() {
    close();
    if (deviceWatcher_) {
        deviceWatcher_->forget();
        enumerator_->UnregisterEndpointNotificationCallback(deviceWatcher_.Get());
        deviceWatcher_.Reset();
    }
    enumerator_.Reset();
    if (comInitialized_ && comThread_ == std::this_thread::get_id()) {
        CoUninitialize();
        comInitialized_ = false;
    }
    failure_.clear();
}

bool WasapiOutput::open(const PcmFormat& format, std::string* reason) {
    close();
    if (!connect(reason))
        return false;
    format_ = format;
    const HRESULT result = openStream();
    if (FAILED(result)) {
        *reason = unavailable(result);
        format_ = {};
        return false;
    }
    opened_ = true;
    corked_ = false;
    primed_ = false;
    return true;
}

// A stream of format_ on the default device, stopped and empty.
HRESULT WasapiOutput::openStream() {
    defaultChanged_ = false;
    ComPtr<IMMDevice> device;
    HRESULT result = enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    if (SUCCEEDED(result))
        result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, &client_);
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = WORD(format_.channels);
    wave.nSamplesPerSec = DWORD(format_.rate);
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = WORD(format_.frameBytes());
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    // The system's mixer converts to the device's own rate and channels.
    const DWORD flags = AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY | AUDCLNT_STREAMFLAGS_NOPERSIST;
    if (SUCCEEDED(result))
        result = client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags,
                                     kBufferTarget.count() * kHundredNanosPerMillisecond, 0, &wave,
                                     nullptr);
    UINT32 frames = 0;
    if (SUCCEEDED(result))
        result = client_->GetBufferSize(&frames);
    if (SUCCEEDED(result))
        result = client_->GetService(IID_PPV_ARGS(&render_));
    if (SUCCEEDED(result))
        result = client_->GetService(IID_PPV_ARGS(&clock_));
    UINT64 frequency = 0;
    if (SUCCEEDED(result))
        result = clock_->GetFrequency(&frequency);
    if (SUCCEEDED(result) && (frames == 0 || frequency == 0))
        result = E_FAIL;
    if (FAILED(result)) {
        releaseStream();
        return result;
    }
    deviceId_ = deviceIdOf(device.Get());
    bufferFrames_ = frames;
    clockFrequency_ = frequency;
    running_ = false;
    written_ = 0;
    lastPadding_ = 0;
    broken_ = false;
    sessionLost_ = false;
    watchSession();
    return S_OK;
}

// Without the session's notices a stream taken away is still noticed, at the next failed call.
void WasapiOutput::watchSession() {
    if (FAILED(client_->GetService(IID_PPV_ARGS(&session_))))
        return;
    sessionWatcher_ = adopt(new SessionWatcher([this] {
        sessionLost_ = true;
        wake_();
    }));
    if (FAILED(session_->RegisterAudioSessionNotification(sessionWatcher_.Get()))) {
        sessionWatcher_->forget();
        sessionWatcher_.Reset();
        session_.Reset();
    }
}

void WasapiOutput::releaseStream() {
    wakeAt(std::nullopt);
    if (sessionWatcher_) {
        sessionWatcher_->forget();
        session_->UnregisterAudioSessionNotification(sessionWatcher_.Get());
        sessionWatcher_.Reset();
    }
    session_.Reset();
    if (client_ && running_)
        client_->Stop();
    clock_.Reset();
    render_.Reset();
    client_.Reset();
    deviceId_.clear();
    running_ = false;
}

void WasapiOutput::close() {
    releaseStream();
    opened_ = false;
    format_ = {};
    corked_ = false;
    primed_ = false;
    written_ = 0;
    broken_ = false;
    carried_ = 0;
    retryAt_.reset();
    retryingSince_.reset();
    recent_.clear();
    recent_.shrink_to_fit();
}

// A failed call on the stream means the system has taken it away: the thread is woken
// (waiting()) to open it anew.
bool WasapiOutput::succeeded(HRESULT result) {
    if (FAILED(result))
        broken_ = true;
    return SUCCEEDED(result);
}

bool WasapiOutput::hasFailed(std::string* reason) const {
    if (failure_.empty())
        return false;
    *reason = failure_;
    return true;
}

// Opens the stream anew on the default device when that is another than the stream's, or the
// system took the stream away; what was written and not yet heard plays on there.
void WasapiOutput::update() {
    if (!opened_ || !failure_.empty())
        return;
    const bool defaultChanged = defaultChanged_.exchange(false);
    if (client_) {
        if (!streamLost(defaultChanged))
            return;
        carried_ = unheard();
        retryingSince_.reset();
        retryDelay_ = kFirstRetry;
        releaseStream();
    } else if (retryAt_ && Clock::now() < *retryAt_) {
        return;
    }
    reopen();
}

// Whether the stream must be opened anew: it was taken away, or another device is the default.
bool WasapiOutput::streamLost(bool defaultChanged) {
    UINT32 padding = 0;
    if (sessionLost_.exchange(false) || !succeeded(client_->GetCurrentPadding(&padding)))
        broken_ = true;
    if (broken_)
        return true;
    lastPadding_ = padding;
    if (!defaultChanged)
        return false;
    // With no device to move to, a stream that works plays on.
    ComPtr<IMMDevice> device;
    return SUCCEEDED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
           deviceIdOf(device.Get()) != deviceId_;
}

// What of recent_ is still to be heard on a stream about to go.
std::int64_t WasapiOutput::unheard() {
    // Of a stream taken away, the last look is all it can know.
    return broken_ ? std::int64_t(lastPadding_) : unplayedFrames();
}

void WasapiOutput::reopen() {
    const bool primed = primed_;
    const HRESULT result = openStream();
    if (FAILED(result)) {
        const Clock::time_point now = Clock::now();
        if (!retryingSince_)
            retryingSince_ = now;
        // With no device at all there is nothing to wait for.
        if (result == HRESULT(E_NOTFOUND) || now - *retryingSince_ >= kGiveUpAfter) {
            failure_ = lost(result);
            return;
        }
        retryAt_ = now + retryDelay_;
        retryDelay_ = std::min<Clock::duration>(retryDelay_ * 2, kLongestRetry);
        return;
    }
    retryAt_.reset();
    retryingSince_.reset();
    const std::size_t carried = std::min<std::size_t>(
        std::size_t(std::max<std::int64_t>(carried_, 0)) * format_.frameBytes(), recent_.size());
    carried_ = 0;
    writeFrames(recent_.data() + (recent_.size() - carried), carried);
    primed_ = primed;
    startIfDue();
}

void WasapiOutput::waiting() {
    if (!opened_ || !failure_.empty())
        return;
    if (!client_) {
        wakeAt(retryAt_);
        return;
    }
    UINT32 padding = 0;
    if (broken_ || sessionLost_ || !succeeded(client_->GetCurrentPadding(&padding))) {
        wakeAt(Clock::now());
        return;
    }
    lastPadding_ = padding;
    // A buffer less than half full is the thread's to fill now: it waits only when it has
    // nothing to write.
    const std::uint32_t half = bufferFrames_ / 2;
    if (!running_ || padding <= half) {
        wakeAt(std::nullopt);
        return;
    }
    wakeAt(Clock::now() +
           std::chrono::microseconds(std::int64_t(padding - half) * 1'000'000 / format_.rate));
}

std::size_t WasapiOutput::writableBytes() const {
    if (!client_ || broken_ || !failure_.empty())
        return 0;
    UINT32 padding = 0;
    if (FAILED(client_->GetCurrentPadding(&padding)))
        return 0;
    const std::uint32_t free = bufferFrames_ - std::min(padding, bufferFrames_);
    // Less than a quarter is not worth a wake: the waker calls again at half.
    if (free >= bufferFrames_ / 4 || !running_)
        return std::size_t(free) * format_.frameBytes();
    return 0;
}

void WasapiOutput::write(const std::byte* data, std::size_t bytes) {
    if (!client_ || bytes == 0)
        return;
    writeFrames(data, bytes);
    // Only a buffer's worth can still be unheard.
    const std::size_t keep = std::size_t(bufferFrames_) * format_.frameBytes();
    recent_.insert(recent_.end(), data, data + bytes);
    if (recent_.size() > keep)
        recent_.erase(recent_.begin(), recent_.end() - std::ptrdiff_t(keep));
    if (written_ * 1000 >= std::int64_t(format_.rate) * kStartThreshold.count())
        primed_ = true;
    startIfDue();
}

void WasapiOutput::writeFrames(const std::byte* data, std::size_t bytes) {
    const std::size_t frameBytes = format_.frameBytes();
    while (bytes >= frameBytes && !broken_) {
        UINT32 padding = 0;
        if (!succeeded(client_->GetCurrentPadding(&padding)))
            return;
        const UINT32 frames = std::min<UINT32>(bufferFrames_ - std::min(padding, bufferFrames_),
                                               UINT32(bytes / frameBytes));
        if (frames == 0)
            return; // more than writableBytes() allowed: the rest is lost, as with any overrun
        BYTE* target = nullptr;
        if (!succeeded(render_->GetBuffer(frames, &target)))
            return;
        std::memcpy(target, data, frames * frameBytes);
        if (!succeeded(render_->ReleaseBuffer(frames, 0)))
            return;
        data += frames * frameBytes;
        bytes -= frames * frameBytes;
        written_ += frames;
    }
}

void WasapiOutput::startIfDue() {
    if (!client_ || broken_ || corked_ || running_ || !primed_)
        return;
    running_ = succeeded(client_->Start());
}

void WasapiOutput::flush() {
    primed_ = false;
    carried_ = 0;
    recent_.clear();
    if (!client_)
        return;
    wakeAt(std::nullopt);
    if (running_)
        succeeded(client_->Stop());
    running_ = false;
    succeeded(client_->Reset());
    written_ = 0;
}

void WasapiOutput::setCorked(bool corked) {
    if (corked == corked_)
        return;
    corked_ = corked;
    if (!client_)
        return; // the stream opened anew is started or not as it says then
    if (!corked) {
        startIfDue();
        return;
    }
    wakeAt(std::nullopt);
    if (running_)
        succeeded(client_->Stop());
    running_ = false;
}

void WasapiOutput::playOut() {
    primed_ = true;
    startIfDue();
}

std::int64_t WasapiOutput::unplayedFrames() {
    if (!client_)
        return carried_;
    UINT32 padding = 0;
    UINT64 position = 0;
    if (!succeeded(client_->GetCurrentPadding(&padding)) ||
        !succeeded(clock_->GetPosition(&position, nullptr)))
        return lastPadding_;
    lastPadding_ = padding;
    // The clock counts what the device played; the padding only what the mixer has not yet
    // taken, which it then holds a little longer.
    const std::int64_t played = std::int64_t(position * UINT64(format_.rate) / clockFrequency_);
    return std::clamp(written_ - played, std::int64_t(padding),
                      std::max(written_, std::int64_t(padding)));
}

} // namespace sonavek::audio
