#pragma once

#include "platform/audio/mpeg_decoder.h"
#include "platform/audio/mpg123_player.h"
#include "platform/audio/null_audio_output.h"
#include "reference_pcm.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

namespace sonavek::test {

// A file as the player plays it when it opens a stream for it: in stereo at 44.1 kHz or
// above, converted by the player's own decoder where the file's format is another (how well,
// test_mpeg_decoder_conversion measures against the file's own decoding).
inline ReferencePcm decodeAsPlayed(const QString& path) {
    const std::atomic<bool> notCancelled = false;
    QString reason;
    const ReferencePcm own = decodeReferencePcm(path);
    const audio::PcmFormat stream{std::max(own.rate, 44100), 2};
    std::unique_ptr<audio::MpegDecoder> decoder =
        audio::MpegDecoder::open(path, notCancelled, &reason, stream);
    if (!decoder || decoder->format() != stream)
        return {};
    ReferencePcm played{stream.rate, stream.channels, {}};
    std::vector<std::byte> buffer(16384);
    for (;;) {
        const audio::MpegDecoder::Chunk chunk = decoder->decode(buffer);
        played.bytes.insert(played.bytes.end(), buffer.begin(),
                            buffer.begin() + qsizetype(chunk.bytes));
        if (chunk.ended || chunk.formatChanged)
            return played;
    }
}

// The real player, decoder and playback thread playing into a null output whose clock the
// test moves: no sound server and no real time involved. Every report of the player is
// logged in `events`, in order ("endingSoon", "ended", "unavailable").
class ClockedPlayer {
public:
    using Options = audio::NullAudioOutput::Options;
    // Short against the output's buffer, so it never runs dry between steps.
    static constexpr std::chrono::milliseconds kStep{10};

    explicit ClockedPlayer(Options options = {})
        : player([this, options](std::function<void()> wake) {
              auto made = std::make_unique<audio::NullAudioOutput>(std::move(wake), options);
              output = made.get();
              return made;
          }) {
        QObject::connect(&player, &Player::endingSoon, [this] { events << "endingSoon"; });
        QObject::connect(&player, &Player::threadEnded, [this] { events << "ended"; });
        QObject::connect(&player, &Player::outputUnavailable, [this] { events << "unavailable"; });
    }

    void start(const QString& path) {
        player.load(path);
        player.start();
    }

    // Lets the thread carry out what it was asked, and delivers the player's reports (and
    // what slots do about them) until nothing more comes.
    bool settle() {
        qsizetype before = 0;
        do {
            if (!output->settle())
                return false;
            before = events.size();
            QCoreApplication::sendPostedEvents();
        } while (events.size() != before);
        return true;
    }

    // Moves the output's clock on by `by`, in steps, settling after each.
    bool advance(std::chrono::microseconds by) {
        if (!settle())
            return false;
        while (by.count() > 0) {
            const std::chrono::microseconds step = std::min<std::chrono::microseconds>(by, kStep);
            if (!output->advance(step) || !settle())
                return false;
            by -= step;
        }
        return true;
    }

    // Moves the clock on until done() holds, at most by limit; false if it never did.
    bool advanceUntil(const std::function<bool()>& done, std::chrono::microseconds limit) {
        if (!settle())
            return false;
        for (std::chrono::microseconds moved{0}; !done(); moved += kStep) {
            if (moved >= limit || !advance(kStep))
                return false;
        }
        return true;
    }

    audio::NullAudioOutput::Stream stream(std::size_t index) const {
        const auto streams = output->streams();
        return index < streams.size() ? streams[index] : audio::NullAudioOutput::Stream{};
    }

    audio::NullAudioOutput* output = nullptr; // before the player, which sets it
    Mpg123Player player;
    QStringList events;
};

// The time `frames` take at rate, rounded down / up to the microsecond.
inline std::chrono::microseconds timeBefore(qint64 frames, int rate) {
    return std::chrono::microseconds(frames * 1'000'000 / rate);
}
inline std::chrono::microseconds timeOf(qint64 frames, int rate) {
    return std::chrono::microseconds((frames * 1'000'000 + rate - 1) / rate);
}

inline std::vector<std::byte> joined(const ReferencePcm& first, const ReferencePcm& second) {
    std::vector<std::byte> bytes = first.bytes;
    bytes.insert(bytes.end(), second.bytes.begin(), second.bytes.end());
    return bytes;
}

} // namespace sonavek::test
