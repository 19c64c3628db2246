#pragma once

#include <QStringList>

class QIODevice;

namespace sonavek {

class PlayListModel;

// The play-list file: one entry per line, each line ended by CR LF, in UTF-8, with no header
// and nothing else; an empty list is an empty file.

// Whether an entry can be one line of a play-list file: a path holding CR or LF cannot.
bool fitsOnALine(const QString& entry);

// Writes every entry of the list that fits on a line; the others are left out and listed in
// *leftOut. False when a write failed.
bool writePlayList(QIODevice& device, const PlayListModel& playList, QStringList* leftOut);

// Reads the entries of a play-list file. A line ends at CR LF or at a lone LF; the end of the
// file ends a last line without one. Empty lines are skipped; every other line is an entry
// exactly as written, spaces included. The text is UTF-8, after a byte-order mark if one comes
// first; a file that is not UTF-8 as a whole is read in the system's older 8-bit encoding
// (decodeLegacyText). False when the device could not be read to its end (entries then holds
// nothing).
bool readPlayList(QIODevice& device, QStringList& entries);

} // namespace sonavek
