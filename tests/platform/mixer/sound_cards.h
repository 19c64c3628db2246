#pragma once

#include <QFile>
#include <QRegularExpression>

namespace sonavek::test {

// Whether the kernel lists a sound card, read from /proc rather than through ALSA, so tests of
// the ALSA mixer have an outside answer to compare with.
inline bool machineHasSoundCard() {
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly))
        return false;
    // A card's first line is " 0 [PCH            ]: HDA-Intel - ...".
    static const QRegularExpression cardLine(QStringLiteral("^\\s*\\d+\\s+\\["),
                                             QRegularExpression::MultilineOption);
    return cardLine.match(QString::fromUtf8(cards.readAll())).hasMatch();
}

} // namespace sonavek::test
