#include "playlist/legacy_encoding.h"

#include <QStringDecoder>

namespace sonavek {

QString decodeLegacyText(QByteArrayView bytes) {
    // On Windows the system encoding is the ANSI code page.
    QStringDecoder ansi(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    return ansi.decode(bytes);
}

} // namespace sonavek
