#include "playlist/legacy_encoding.h"

#include <QStringDecoder>

namespace sonavek {

QString decodeLegacyText(QByteArrayView bytes) {
    // Qt reads Windows-1252 through ICU; a Qt without ICU knows only Latin-1, which differs
    // from it in 0x80 to 0x9F alone.
    QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace sonavek
