#pragma once

#include "platform/audio/pcm_converter.h"
#include "platform/audio/pcm_format.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct mpg123_handle_struct;

namespace sonavek::audio {

class AudioFile;

// Decodes one MPEG audio file (MPEG-1, 2 and 2.5, layers I to III) with libmpg123 into
// PcmFormat samples. Encoder delay and padding are trimmed when the file says how much there
// is (LAME/Xing tags), so consecutive files join without a gap.
class MpegDecoder {
public:
    // Null, with the reason in *reason, when path is not playable MPEG audio. With a valid
    // `into`, the samples come in that rate and channel count whatever the file's own (see
    // PcmConverter), so the file can follow another in a stream of that format; where that
    // cannot be done (more channels into fewer) they come in the file's own.
    static std::unique_ptr<MpegDecoder> open(const QString& path,
                                             const std::atomic<bool>& cancelled, QString* reason,
                                             const PcmFormat& into = {});
    ~MpegDecoder();
    MpegDecoder(const MpegDecoder&) = delete;
    MpegDecoder& operator=(const MpegDecoder&) = delete;

    // From now on the samples come in `into` whatever the file's own format (see
    // PcmConverter). False, changing nothing, where that cannot be done.
    bool convertInto(const PcmFormat& into);

    // The format of the samples decode() returns next.
    PcmFormat format() const { return converter_ ? into_ : format_; }
    // The playing time the file's headers give (a Xing or LAME tag, or the frame count a
    // constant bit rate implies); none when they give none.
    std::optional<qint64> lengthMicroseconds() const;

    struct Chunk {
        std::size_t bytes = 0;      // whole frames of the format before this call
        bool formatChanged = false; // what follows has a new format()
        bool ended = false;         // nothing follows: end of file, or the rest is undecodable
    };
    // Fills as much of buffer as it can; stops early at a change of format or the end.
    Chunk decode(std::span<std::byte> buffer);

private:
    MpegDecoder(mpg123_handle_struct* handle, std::unique_ptr<AudioFile> file);
    bool readFormat(QString* reason);
    Chunk decodeOwn(std::span<std::byte> buffer);
    Chunk decodeConverted(std::span<std::byte> buffer);

    mpg123_handle_struct* handle_;
    std::unique_ptr<AudioFile> file_;
    PcmFormat format_; // the file's own
    // Converting into into_: what was decoded and converted but not yet handed out.
    PcmFormat into_;
    std::unique_ptr<PcmConverter> converter_;
    std::vector<std::byte> own_;
    std::vector<std::byte> converted_;
    std::size_t convertedTaken_ = 0;
    bool ownEnded_ = false;
};

} // namespace sonavek::audio
