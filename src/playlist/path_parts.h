#pragma once

#include <QString>

namespace sonavek {

// Which part of a path ParsePathParts returns. Any other code gives the directory.
namespace PathPart {
inline constexpr int Directory = 0; // with the drive and the trailing separator
inline constexpr int FileName = 1;  // without the directory
inline constexpr int Extension = 2; // with its dot, in the letter case of the text
inline constexpr int Drive = 3;     // with its colon
} // namespace PathPart

// Splits a path as text, never touching the file system, and returns the part asked for, or
// the empty text when the path has no such part. Both "/" and "\" separate directories, so
// Linux paths and paths written on Windows split alike.
QString ParsePathParts(const QString& text, int part);

} // namespace sonavek
