/*
 * Decodes a file with libmpg123 into raw 16-bit samples, one stretch per output format in the
 * order they are read. decodeReferenceStretches does the decoding and starts a new stretch each
 * time the decoder reports a new format; decodeReferencePcm joins the stretches into one.
 */
#include "reference_pcm.h"

#include <mpg123.h>

namespace sonavek::test {

std::vector<ReferencePcm> decodeReferenceStretches(const QString& path) {
    std::vector<ReferencePcm> stretches;
    mpg123_init(); // needed once by older versions, harmless after
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return stretches;
    // MPG123_GAPLESS is what trims the encoder delay and padding the file tells of.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // 16-bit only, any rate, the file's own channels.
    mpg123_format_none(handle);
    // Every rate the library can output is allowed, in mono or stereo, but only signed 16-bit, so
    // the decoder never converts rate or channels.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The first stretch takes the format read right after opening; an open or format failure
    // leaves no stretch, which callers take as "cannot be decoded".
    if (mpg123_open(handle, path.toLocal8Bit().constData()) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK) {
        stretches.push_back({int(rate), channels, {}});
        unsigned char block[16384];
        size_t done = 0;
        int result = MPG123_OK;
        // The loop ends on any other result, including MPG123_DONE at the end of the file or an
        // error mid-way, which keeps what was read so far.
        while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            result = mpg123_read(handle, block, sizeof block, &done);
            const auto* from = reinterpret_cast<const std::byte*>(block);
            // The bytes of each read go to the stretch in use before any new one starts; if
            // reading the new format fails, later bytes stay in the old stretch.
            stretches.back().bytes.insert(stretches.back().bytes.end(), from, from + done);
            if (result == MPG123_NEW_FORMAT &&
                mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK)
                stretches.push_back({int(rate), channels, {}});
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return stretches;
}

ReferencePcm decodeReferencePcm(const QString& path) {
    std::vector<ReferencePcm> stretches = decodeReferenceStretches(path);
    if (stretches.empty())
        return {};
    ReferencePcm pcm = std::move(stretches.front());
    // Later stretches are appended as raw bytes, so their frames are counted with the first
    // stretch's channel count.
    for (std::size_t i = 1; i < stretches.size(); ++i)
        pcm.bytes.insert(pcm.bytes.end(), stretches[i].bytes.begin(), stretches[i].bytes.end());
    return pcm;
}

} // namespace sonavek::test
