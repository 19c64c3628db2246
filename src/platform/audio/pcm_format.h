#pragma once

#include <cstddef>

namespace sonavek::audio {

// Interleaved signed 16-bit samples in the machine's byte order: what the decoder hands the
// output. Sixteen bits keep the sound server from converting anything on the usual sinks.
struct PcmFormat {
    int rate = 0;
    int channels = 0;

    std::size_t frameBytes() const { return static_cast<std::size_t>(channels) * 2; }
    bool isValid() const { return rate > 0 && channels > 0; }
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

} // namespace sonavek::audio
