#pragma once

#include <QString>
#include <vector>

namespace sonavek::test {

// Decodes an MPEG audio file with the mpg123 command-line player, as a reference for what
// playing it should sound like: sample-exact (encoder delay and padding trimmed where the
// file tells them), at the file's own rate, both channels mixed into one as the recorder
// hears them. Empty when the file cannot be decoded.
std::vector<float> decodeReference(const QString& path);

} // namespace sonavek::test
