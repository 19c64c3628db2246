// Any bytes, in a file named like a song, through the real player (file reading, decoder,
// playback thread) into the null output: no crash, the playback ends within the time its
// bytes could possibly last, and every sample written to the output is heard by then (none
// is dropped at a change of format inside the file, nor at its end).
#include "fuzz_check.h"
#include "platform/audio/mpg123_player.h"
#include "platform/audio/null_audio_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

using namespace sonavek;
using namespace std::chrono_literals;
using sonavek::fuzz::require;

namespace {

QTemporaryDir* folder = nullptr;

// Less than the output's buffer, so it never runs dry between two moves of its clock.
constexpr std::chrono::microseconds kStep = 100ms;

// The lowest bit rate MPEG audio has is 8 kbit/s, a millisecond per byte; free-format streams
// may go lower, so ten times that, and a little for the decoder's own delay.
std::chrono::microseconds longestPlay(std::size_t bytes) {
    return 2s + std::chrono::milliseconds(10) * static_cast<std::int64_t>(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv); // the player's reports come through its event queue
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = folder->filePath(QStringLiteral("input.mp3"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input is written");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    audio::NullAudioOutput* output = nullptr;
    Mpg123Player player([&output](std::function<void()> wake) {
        auto made = std::make_unique<audio::NullAudioOutput>(std::move(wake));
        output = made.get();
        return made;
    });
    int ended = 0;
    QObject::connect(&player, &Player::threadEnded, [&ended] { ++ended; });
    player.load(path);
    player.start();

    std::chrono::microseconds moved{0};
    require(output->settle(), "the playback thread keeps up");
    QCoreApplication::sendPostedEvents();
    while (ended == 0) {
        require(moved <= longestPlay(size), "the playback ends in the time its bytes can last");
        require(output->advance(kStep), "the playback thread keeps up");
        moved += kStep;
        QCoreApplication::sendPostedEvents();
    }
    require(ended == 1, "one end per playback");
    for (const audio::NullAudioOutput::Stream& stream : output->streams()) {
        require(stream.flushes.empty(), "nothing dropped from a playback left alone");
        require(stream.heard.size() == stream.written.size(), "every sample written is heard");
    }
    return 0;
}
