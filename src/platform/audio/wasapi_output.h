#pragma once

#include "platform/audio/audio_output.h"

#include <atomic>
#include <audioclient.h>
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
// drops (Reset) or holds (Stop) what it has not played yet. When another device becomes the
// default (headphones plugged in) or the device goes away, the stream moves to the new
// default and carries on from where it was, with what was written and not yet heard.
//
// The stream is polled: a thread of its own calls `wake` when the buffer has run half empty.
class WasapiOutput : public AudioOutput {
public:
    // Makes the system's device enumerator; a test hands in its own.
    using EnumeratorFactory =
        std::function<HRESULT(Microsoft::WRL::ComPtr<IMMDeviceEnumerator>& enumerator)>;

    explicit WasapiOutput(std::function<void()> wake);
    WasapiOutput(std::function<void()> wake, EnumeratorFactory makeEnumerator);
    ~WasapiOutput() override;
    WasapiOutput(const WasapiOutput&) = delete;
    WasapiOutput& operator=(const WasapiOutput&) = delete;

    bool open(const PcmFormat& format, std::string* reason) override;
    void close() override;
    bool isOpen() const override { return client_ != nullptr; }
    PcmFormat format() const override { return format_; }
    // Also where the stream follows a new default device or leaves a device that went away.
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

    // The device the stream plays on (its endpoint id), empty when closed.
    std::wstring deviceId() const { return deviceId_; }

private:
    class DeviceWatcher;

    bool connect(std::string* reason);
    bool openStream(std::string* reason);
    void releaseStream();
    void followDefault();
    bool succeeded(long result) const;
    void writeFrames(const std::byte* data, std::size_t bytes);
    void startIfDue();
    void wakeAt(std::optional<Clock::time_point> at) const;
    void runWaker();

    std::function<void()> wake_;
    EnumeratorFactory makeEnumerator_;
    bool comInitialized_ = false;
    std::thread::id comThread_;
    Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator_;
    Microsoft::WRL::ComPtr<DeviceWatcher> watcher_;
    Microsoft::WRL::ComPtr<IAudioClient> client_;
    Microsoft::WRL::ComPtr<IAudioRenderClient> render_;
    Microsoft::WRL::ComPtr<IAudioClock> clock_;
    std::wstring deviceId_;
    unsigned long long clockFrequency_ = 0;
    std::uint32_t bufferFrames_ = 0;
    PcmFormat format_;
    bool corked_ = false;
    bool running_ = false;
    bool primed_ = false;      // the start threshold was written, or playOut() asked
    std::int64_t written_ = 0; // frames written since the stream's last reset
    // The last buffer's worth written, to carry over to another device.
    std::vector<std::byte> recent_;
    mutable std::uint32_t lastPadding_ = 0;
    mutable bool invalidated_ = false; // the device went away under the stream
    std::string failure_;
    std::atomic<bool> defaultChanged_{false};

    mutable std::mutex wakerMutex_;
    mutable std::condition_variable wakerChanged_;
    mutable std::optional<Clock::time_point> wakeAt_;
    bool quitWaker_ = false;
    std::thread waker_; // last: starts once everything above exists
};

} // namespace sonavek::audio
