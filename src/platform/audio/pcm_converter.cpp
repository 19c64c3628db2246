/*
 * Converts interleaved 16-bit PCM into another rate and channel count, one block at a time. make()
 * checks the two formats and sets up a libsyn123 handle to resample from the source rate to the
 * target rate. convert() widens each block to float in the target's channels, runs it through that
 * handle and appends it back as 16-bit to the caller's vector. The destructor frees the handle.
 */
#include "platform/audio/pcm_converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <syn123.h>

namespace sonavek::audio {

namespace {

// Frames converted in one go: the resampler takes a bounded count at a time.
constexpr std::size_t kBlockFrames = 4096;

} // namespace

std::unique_ptr<PcmConverter> PcmConverter::make(const PcmFormat& from, const PcmFormat& to) {
    // Mono goes into any channel count; otherwise the counts must match. So 1→2 and 2→2 pass,
    // while 2→1 and 2→3 give null.
    if (!from.isValid() || !to.isValid() || from.channels > to.channels ||
        (from.channels != 1 && from.channels != to.channels))
        return nullptr;
    int error = SYN123_OK;
    syn123_handle* handle = syn123_new(to.rate, to.channels, MPG123_ENC_FLOAT_32, 0, &error);
    if (handle == nullptr)
        return nullptr;
    // On failure the handle made just above is freed before returning null.
    if (syn123_setup_resample(handle, from.rate, to.rate, to.channels, 0, 0) != SYN123_OK) {
        syn123_del(handle);
        return nullptr;
    }
    return std::unique_ptr<PcmConverter>(new PcmConverter(from, to, handle));
}

PcmConverter::PcmConverter(const PcmFormat& from, const PcmFormat& to, syn123_struct* handle)
    : from_(from), to_(to), handle_(handle) {}

PcmConverter::~PcmConverter() {
    syn123_del(handle_);
}

void PcmConverter::convert(const std::byte* in, std::size_t bytes, std::vector<std::byte>& out) {
    // A partial trailing frame is dropped: 4099 bytes of stereo (4 bytes a frame) make 1024
    // frames, and 3 bytes are ignored.
    const std::size_t frames = bytes / from_.frameBytes();
    const auto channels = static_cast<std::size_t>(to_.channels);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(kBlockFrames, frames - done);
        // 16-bit samples as floats, in the output's channels.
        input_.resize(block * channels);
        const auto* samples = reinterpret_cast<const std::int16_t*>(in) + done * from_.channels;
        for (std::size_t frame = 0; frame < block; ++frame) {
            for (std::size_t channel = 0; channel < channels; ++channel) {
                // Clamping the source channel lets a mono source feed channel 1 from channel 0.
                const std::size_t source =
                    frame * static_cast<std::size_t>(from_.channels) +
                    std::min(channel, static_cast<std::size_t>(from_.channels) - 1);
                input_[frame * channels + channel] = float(samples[source]) / 32768.0f;
            }
        }
        resampled_.resize(syn123_resample_count(from_.rate, to_.rate, block) * channels);
        const std::size_t made = syn123_resample(handle_, resampled_.data(), input_.data(), block);
        // Back to 16 bits, rounded and clipped by libsyn123.
        const std::size_t start = out.size();
        out.resize(start + made * to_.frameBytes());
        std::size_t written = 0;
        syn123_conv(out.data() + start, MPG123_ENC_SIGNED_16, made * to_.frameBytes(),
                    resampled_.data(), MPG123_ENC_FLOAT_32, made * channels * sizeof(float),
                    &written, nullptr, nullptr);
        // Shrinks the output to the bytes syn123_conv reports as written.
        out.resize(start + written);
        done += block;
    }
}

} // namespace sonavek::audio
