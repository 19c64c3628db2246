#pragma once

#include <QByteArrayView>
#include <QString>

namespace sonavek {

// Play-list files written by older programs hold their text in the system's 8-bit code page,
// not in UTF-8. A file that is not UTF-8 as a whole is read in this encoding: the ANSI code page
// on Windows, Windows-1252 (the code page of most such files) elsewhere. Each system's choice is
// in a file of its own (legacy_encoding_*.cpp).
QString decodeLegacyText(QByteArrayView bytes);

} // namespace sonavek
