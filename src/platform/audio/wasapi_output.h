#pragma once

#include "platform/audio/audio_output.h"
#include "platform/com_object_win.h"

#include <atomic>
#include <audioclient.h>
#include <audiopolicy.h>
#include <condition_variable>
#include <functional>
#include <mmdeviceapi.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <wrl/client.h>

namespace sonavek::audio {

// One shared-mode stream on the system's default output device (WASAPI). The buffer is large,
// so the program wakes rarely; stopping and pausing still take effect at once, as the stream
// drops (Reset) or holds (Stop) what it has not played yet.
//
// The stream outlives what the system does to it: when another device becomes the default
// (headphones plugged in), the device goes away, or the system takes the stream away (the
// device's format changed in the Sound settings, another program took the device for itself),
// a stream is opened anew on the default device and carries on from where it was, with what
// was written and not yet heard. While another program holds the device for itself, the
// output tries again, less and less often, and plays on once the device is free; only when
// there is no device at all, or nothing has worked for a while, does it fail.
//
// The stream is polled: a thread of its own calls `wake` when the buffer has run half empty,
// and at once after any call on the stream failed.
class WasapiOutput : public AudioOutput {
public:
    explicit WasapiOutput(std::function<void()> wake);
    WasapiOutput(std::function<void()> wake, DeviceEnumeratorFactory makeEnumerator);
    ~WasapiOutput() override;
    WasapiOutput(const WasapiOutput&) = delete;
    WasapiOutput& operator=(const WasapiOutput&) = delete;

    bool open(const PcmFormat& format, std::string* reason) override;
    void close() override;
    // Also while the stream is being opened anew.
    bool isOpen() const override { return opened_; }
    PcmFormat format() const override { return format_; }
    void update() override;
    bool hasFailed(std::string* reason) const override;
    void disconnect() override;

    std::size_t writableBytes() const override;
    void write(const std::byte* data, std::size_t bytes) override;
    void flush() override;
    void setCorked(bool corked) override;
    void playOut() override;
    std::int64_t unplayedFrames() override;

    Clock::time_point now() const override { return Clock::now(); }
    bool clockRunsByItself() const override { return true; }
    void waiting() override;

    // The device the stream plays on (its endpoint id), empty while there is no stream.
    std::wstring deviceId() const { return deviceId_; }

private:
    class Relay;
    class DeviceWatcher;
    class SessionWatcher;

    bool connect(std::string* reason);
    HRESULT openStream();
    void watchSession();
    void releaseStream();
    bool streamLost(bool defaultChanged);
    void reopen();
    std::int64_t unheard();
    bool succeeded(HRESULT result);
    void writeFrames(const std::byte* data, std::size_t bytes);
    void startIfDue();
    void wakeAt(std::optional<Clock::time_point> at);
    void runWaker();

    std::function<void()> wake_;
    DeviceEnumeratorFactory makeEnumerator_;
    bool comInitialized_ = false;
    std::thread::id comThread_;
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator_;
    Microsoft::WRL::ComPtr<DeviceWatcher> deviceWatcher_;
    Microsoft::WRL::ComPtr<IAudioClient> client_;
    Microsoft::WRL::ComPtr<IAudioRenderClient> render_;
    Microsoft::WRL::ComPtr<IAudioClock> clock_;
    Microsoft::WRL::ComPtr<IAudioSessionControl> session_;
    Microsoft::WRL::ComPtr<SessionWatcher> sessionWatcher_;
    std::wstring deviceId_;
    unsigned long long clockFrequency_ = 0;
    std::uint32_t bufferFrames_ = 0;
    PcmFormat format_;
    bool opened_ = false; // open() succeeded and close() has not come yet
    bool corked_ = false;
    bool running_ = false;
    bool primed_ = false;      // the start threshold was written, or playOut() asked
    std::int64_t written_ = 0; // frames written since the stream's last reset
    // The last buffer's worth written, to carry over to another stream.
    std::vector<std::byte> recent_;
    // Frames not heard yet when the stream was last seen working.
    std::uint32_t lastPadding_ = 0;
    // A call on the stream failed: the system has taken it away.
    bool broken_ = false;
    // While there is no stream: the frames of recent_ still to be heard, and when to try again.
    std::int64_t carried_ = 0;
    std::optional<Clock::time_point> retryAt_;
    std::optional<Clock::time_point> retryingSince_;
    Clock::duration retryDelay_{};
    std::string failure_;
    // The system's news, from its threads.
    std::atomic<bool> defaultChanged_{false};
    std::atomic<bool> sessionLost_{false};

    std::mutex wakerMutex_;
    std::condition_variable wakerChanged_;
    std::optional<Clock::time_point> wakeAt_;
    bool quitWaker_ = false;
    std::thread waker_; // last: starts once everything above exists
};

} // namespace sonavek::audio
