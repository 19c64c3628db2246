#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace sonavek::test {

// A file decoded by libmpg123 on its own, in one go: the samples the player should hand its
// output, byte for byte (16-bit in the machine's order, the file's own rate and channels,
// encoder delay and padding trimmed where the file tells them).
struct ReferencePcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::byte> bytes; // empty when the file cannot be decoded

    std::size_t frameBytes() const { return static_cast<std::size_t>(channels) * 2; }
    qint64 frames() const { return channels ? qint64(bytes.size() / frameBytes()) : 0; }
};

// All of the file's samples, in the format of its first frame (see below for files whose
// format changes).
ReferencePcm decodeReferencePcm(const QString& path);

// The same for a file whose rate or channels change part-way: one stretch of one format
// after another, in order. Empty when the file cannot be decoded.
std::vector<ReferencePcm> decodeReferenceStretches(const QString& path);

} // namespace sonavek::test
