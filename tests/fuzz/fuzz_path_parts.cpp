// Path splitting on any text: ParsePathParts's parts always fit together into the text, and
// the Add dialog's result length is the length of the directory-and-names form.
#include "fuzz_check.h"
#include "playlist/add_result.h"
#include "playlist/path_parts.h"

#include <QStringList>
#include <algorithm>

using namespace sonavek;
using sonavek::fuzz::require;

namespace {

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

void checkParts(const QString& text, int otherCode) {
    const QString directory = ParsePathParts(text, PathPart::Directory);
    const QString fileName = ParsePathParts(text, PathPart::FileName);
    const QString extension = ParsePathParts(text, PathPart::Extension);
    const QString drive = ParsePathParts(text, PathPart::Drive);
    if (otherCode < 0 || otherCode > 3)
        require(ParsePathParts(text, otherCode) == directory, "any other code gives the directory");

    // Only spaces count as blank.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; })) {
        require(directory.isEmpty() && fileName.isEmpty() && extension.isEmpty() && drive.isEmpty(),
                "blank text has no parts");
        return;
    }
    require(drive.isEmpty() ||
                (text.startsWith(drive) && drive.endsWith(u':') && drive.count(u':') == 1),
            "the drive runs to the first colon");
    require(drive.isEmpty() == !text.contains(u':'), "any colon makes a drive");
    if (directory.isEmpty()) {
        require(fileName.isEmpty(), "no file name without a directory");
        require(std::none_of(text.begin(), text.end(), isSeparator), "no separator, no directory");
    } else {
        require(directory + fileName == text, "directory and file name make the text");
        require(isSeparator(directory.back()), "the directory ends with its separator");
        require(std::none_of(fileName.begin(), fileName.end(), isSeparator),
                "the file name holds no separator");
    }
    const QString name = directory.isEmpty() ? text : fileName;
    require(extension.isEmpty() == !name.contains(u'.'), "a dot in the name makes an extension");
    require(extension.isEmpty() || (name.endsWith(extension) && extension.startsWith(u'.') &&
                                    extension.count(u'.') == 1),
            "the extension runs from the name's last dot");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int otherCode = static_cast<int8_t>(data[0]);
    // The text as UTF-16, so every code unit (lone surrogates, NULs) can turn up.
    const QString text(reinterpret_cast<const QChar*>(data + 1),
                       static_cast<qsizetype>((size - 1) / 2));
    checkParts(text, otherCode);

    // The same text as the dialog's chosen files: one full path per NUL-separated piece.
    QStringList paths = text.split(QChar(0), Qt::SkipEmptyParts);
    const qsizetype length = addDialogResultLength(paths);
    if (paths.isEmpty())
        require(length == 0, "no files, no result");
    else if (paths.size() == 1)
        require(length == paths.first().size(), "one file is its own path");
    else
        require(length >= paths.size() * 2 - 1, "a directory and one NUL and name per file");
    return 0;
}
