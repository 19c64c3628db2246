#include "platform/audio/wasapi_output.h"
#include "platform/com_object_win.h"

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

std::string systemText(HRESULT result) {
    switch (result) {
    case HRESULT(E_NOTFOUND):
        return "there is no audio output device";
    case AUDCLNT_E_DEVICE_INVALIDATED:
        return "the audio device was removed";
    case AUDCLNT_E_SERVICE_NOT_RUNNING:
        return "the Windows audio service is not running";
    case AUDCLNT_E_DEVICE_IN_USE:
        return "another program has the audio device to itself";
    case AUDCLNT_E_UNSUPPORTED_FORMAT:
        return "the sound has a format the output does not take";
    default:
        break;
    }
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message =
        length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                   : QStringLiteral("error 0x%1").arg(quint32(result), 8, 16, QLatin1Char('0'));
    LocalFree(text);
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

// Tells the output when the user picks another default device, or a device goes away (the
// stream's may be the one). Called on a thread of the system's, which must not be kept waiting.
class WasapiOutput::DeviceWatcher : public ComObject<IMMNotificationClient> {
public:
    explicit DeviceWatcher(std::function<void()> lookAgain) : lookAgain_(std::move(lookAgain)) {}

    // Only the default for playing music and games (eConsole) is the stream's: a headset made
    // the default for calls leaves it where it is.
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole)
            lookAgain_();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD state) override {
        if (state != DEVICE_STATE_ACTIVE)
            lookAgain_();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override {
        lookAgain_();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

private:
    const std::function<void()> lookAgain_;
};

WasapiOutput::WasapiOutput(std::function<void()> wake)
    : WasapiOutput(std::move(wake), [](ComPtr<IMMDeviceEnumerator>& enumerator) {
          return CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                  IID_PPV_ARGS(&enumerator));
      }) {}

WasapiOutput::WasapiOutput(std::function<void()> wake, EnumeratorFactory makeEnumerator)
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

// Calls `wake` once the moment set last comes: the thread then finds room in the buffer.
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

void WasapiOutput::wakeAt(std::optional<Clock::time_point> at) const {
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
    // the watcher at any time.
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
    // Not ComPtr::Attach: MinGW's adds a reference.
    *watcher_.GetAddressOf() = new DeviceWatcher([this] {
        defaultChanged_ = true;
        wake_();
    });
    // Without the notices the stream stays on the device it has: no reason not to play.
    if (FAILED(enumerator_->RegisterEndpointNotificationCallback(watcher_.Get())))
        watcher_.Reset();
    return true;
}

void WasapiOutput::disconnect() {
    close();
    if (enumerator_ && watcher_)
        enumerator_->UnregisterEndpointNotificationCallback(watcher_.Get());
    watcher_.Reset();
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
    if (!openStream(reason)) {
        format_ = {};
        return false;
    }
    corked_ = false;
    return true;
}

// A stream of format_ on the default device, stopped and empty.
bool WasapiOutput::openStream(std::string* reason) {
    defaultChanged_ = false;
    ComPtr<IMMDevice> device;
    HRESULT result = enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    if (SUCCEEDED(result))
        result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, &client_);
    if (FAILED(result)) {
        *reason = unavailable(result);
        releaseStream();
        return false;
    }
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
    result =
        client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags,
                            kBufferTarget.count() * kHundredNanosPerMillisecond, 0, &wave, nullptr);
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
    if (FAILED(result) || frames == 0 || frequency == 0) {
        *reason = unavailable(FAILED(result) ? result : E_FAIL);
        releaseStream();
        return false;
    }
    deviceId_ = deviceIdOf(device.Get());
    bufferFrames_ = frames;
    clockFrequency_ = frequency;
    running_ = false;
    primed_ = false;
    written_ = 0;
    lastPadding_ = 0;
    invalidated_ = false;
    return true;
}

void WasapiOutput::releaseStream() {
    wakeAt(std::nullopt);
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
    format_ = {};
    corked_ = false;
    primed_ = false;
    written_ = 0;
    recent_.clear();
    recent_.shrink_to_fit();
}

bool WasapiOutput::succeeded(long result) const {
    if (result == AUDCLNT_E_DEVICE_INVALIDATED)
        invalidated_ = true;
    return SUCCEEDED(result);
}

bool WasapiOutput::hasFailed(std::string* reason) const {
    // The thread asks this first whenever it wakes: the moment to follow a new default device.
    const_cast<WasapiOutput*>(this)->followDefault();
    if (failure_.empty())
        return false;
    *reason = failure_;
    return true;
}

// Moves the stream to the default device when that is another than the stream's, or the
// stream's device went away; what was written and not yet heard plays on there.
void WasapiOutput::followDefault() {
    if (!failure_.empty())
        return;
    const bool changed = defaultChanged_.exchange(false);
    if (!client_ || (!changed && !invalidated_))
        return;
    // A device that went away says so on the stream's next call.
    UINT32 padding = 0;
    if (changed && succeeded(client_->GetCurrentPadding(&padding)))
        lastPadding_ = padding;
    ComPtr<IMMDevice> device;
    const HRESULT result = enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    if (FAILED(result)) {
        // With no device left to move to, a gone device ends the playback; a live one plays on.
        if (invalidated_)
            failure_ = lost(result);
        return;
    }
    if (!invalidated_ && deviceIdOf(device.Get()) == deviceId_)
        return;
    const std::int64_t unheard = invalidated_ ? std::int64_t(lastPadding_) : unplayedFrames();
    const bool primed = primed_;
    releaseStream();
    std::string reason;
    if (!openStream(&reason)) {
        failure_ = lost(AUDCLNT_E_DEVICE_INVALIDATED);
        return;
    }
    const std::size_t carried = std::min<std::size_t>(
        std::size_t(std::max<std::int64_t>(unheard, 0)) * format_.frameBytes(), recent_.size());
    writeFrames(recent_.data() + (recent_.size() - carried), carried);
    primed_ = primed;
    startIfDue();
}

std::size_t WasapiOutput::writableBytes() const {
    if (!client_ || !failure_.empty())
        return 0;
    UINT32 padding = 0;
    if (!succeeded(client_->GetCurrentPadding(&padding)))
        return 0;
    lastPadding_ = padding;
    const std::uint32_t free = bufferFrames_ - std::min(padding, bufferFrames_);
    // Less than a quarter is not worth a wake: the waker calls again at half.
    if (free >= bufferFrames_ / 4 || !running_)
        return std::size_t(free) * format_.frameBytes();
    const auto untilHalf = std::chrono::microseconds((std::int64_t(padding) - bufferFrames_ / 2) *
                                                     1'000'000 / format_.rate);
    wakeAt(Clock::now() + std::max(untilHalf, std::chrono::microseconds(0)));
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
    while (bytes >= frameBytes) {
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
    if (!client_ || corked_ || running_ || !primed_)
        return;
    running_ = succeeded(client_->Start());
}

void WasapiOutput::flush() {
    if (!client_)
        return;
    wakeAt(std::nullopt);
    if (running_)
        succeeded(client_->Stop());
    running_ = false;
    succeeded(client_->Reset());
    written_ = 0;
    primed_ = false;
    recent_.clear();
}

void WasapiOutput::setCorked(bool corked) {
    if (!client_ || corked == corked_)
        return;
    corked_ = corked;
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
    if (!client_)
        return;
    primed_ = true;
    startIfDue();
}

std::int64_t WasapiOutput::unplayedFrames() {
    if (!client_)
        return 0;
    UINT32 padding = 0;
    UINT64 position = 0;
    if (!succeeded(client_->GetCurrentPadding(&padding)) ||
        !succeeded(clock_->GetPosition(&position, nullptr)))
        return 0;
    lastPadding_ = padding;
    // The clock counts what the device played; the padding only what the mixer has not yet
    // taken, which it then holds a little longer.
    const std::int64_t played = std::int64_t(position * UINT64(format_.rate) / clockFrequency_);
    return std::clamp(written_ - played, std::int64_t(padding),
                      std::max(written_, std::int64_t(padding)));
}

} // namespace sonavek::audio
