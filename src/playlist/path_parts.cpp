#include "playlist/path_parts.h"

namespace sonavek {

namespace {

bool isBlank(const QString& text) {
    // Only the space counts as blank here: a TAB is a character of the name.
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

qsizetype lastSeparator(const QString& text) {
    return std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
}

} // namespace

QString ParsePathParts(const QString& text, int part) {
    if (isBlank(text))
        return {};

    QString drive, directory, fileName, extension;

    // Any colon marks the drive, not only one in second place.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        drive = text.left(colon + 1);

    // Without a separator there is no directory and no file name, but the extension is still
    // looked for in the whole text.
    QString name = text;
    const qsizetype separator = lastSeparator(text);
    if (separator >= 0) {
        directory = text.left(separator + 1);
        fileName = text.mid(separator + 1);
        name = fileName;
    }

    // A dot in a directory name is never the extension: only the name is searched.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        extension = name.mid(dot);

    switch (part) {
    case PathPart::FileName:
        return fileName;
    case PathPart::Extension:
        return extension;
    case PathPart::Drive:
        return drive;
    default:
        return directory;
    }
}

} // namespace sonavek
