#pragma once

#include "platform/audio/pcm_format.h"

#include <cstddef>
#include <memory>
#include <vector>

struct syn123_struct;

namespace sonavek::audio {

// Turns samples of one PcmFormat into another as they come, for a file that follows another
// in a stream of that stream's format: mono is copied into both channels, and the rate is
// changed by libsyn123's resampler (a low-pass filter and interpolation good to about 108 dB,
// with a delay of a few samples and nothing held back at the end).
class PcmConverter {
public:
    // Null when the formats cannot be converted (more channels into fewer).
    static std::unique_ptr<PcmConverter> make(const PcmFormat& from, const PcmFormat& to);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // Appends to `out` what whole frames of the input make.
    void convert(const std::byte* in, std::size_t bytes, std::vector<std::byte>& out);

private:
    PcmConverter(const PcmFormat& from, const PcmFormat& to, syn123_struct* handle);

    const PcmFormat from_;
    const PcmFormat to_;
    syn123_struct* handle_;
    std::vector<float> input_;
    std::vector<float> resampled_;
};

} // namespace sonavek::audio
