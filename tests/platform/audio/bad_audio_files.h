#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <optional>

// Awkward audio files, made at test time from good ones: nothing large is kept in the
// repository, and the large ones are sparse, so they cost no disk space either.
namespace sonavek::test::bad_audio {

// A file of `bytes` zeros: all of it a hole.
inline bool sparseZeros(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

// A copy of `from` with an ID3v2.4 tag of `tagBytes` appended (a tag may close a file), its
// body a hole.
inline bool withTagAtEnd(const QString& from, const QString& to, quint32 tagBytes) {
    if (!QFile::copy(from, to))
        return false;
    QFile file(to);
    if (!file.open(QIODevice::Append))
        return false;
    // Ten bytes of header, the size in four 7-bit groups.
    QByteArray header("ID3\x04\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        header.append(char((tagBytes >> shift) & 0x7f));
    return file.write(header) == header.size() && file.resize(file.size() + tagBytes);
}

// A copy of the VBR file `from` whose Xing header tells the frame and byte counts given.
inline bool withLyingXing(const QString& from, const QString& to, std::optional<quint32> frames,
                          std::optional<quint32> bytes) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = source.readAll();
    // "Xing", four bytes of flags, then the frame count and the byte count, big-endian.
    const qsizetype at = data.indexOf("Xing");
    if (at < 0 || at + 16 > data.size())
        return false;
    const auto put = [&](qsizetype offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            data[offset + i] = char(value >> (24 - 8 * i));
    };
    if (frames)
        put(at + 8, *frames);
    if (bytes)
        put(at + 12, *bytes);
    QFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(data) == data.size();
}

// A path of exactly `totalBytes` bytes (UTF-8) under base that ends in name, through as many
// folders as it takes (a name may have 255 bytes at most); the folders are made. Empty when
// they could not be.
inline QString longPath(const QString& base, int totalBytes, const QString& name) {
    QString folder = base;
    const auto bytesOf = [](const QString& text) { return int(text.toUtf8().size()); };
    for (;;) {
        const int left = totalBytes - bytesOf(folder) - 1 - bytesOf(name);
        if (left <= 0)
            break;
        // Each folder adds its name and a slash; never leave less than two bytes for the next.
        int length = std::min(left - 1, 200);
        if (left - 1 - length == 1)
            --length;
        folder += QLatin1Char('/') + QString(length, QLatin1Char('d'));
    }
    const QString path = folder + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder) || bytesOf(path) != totalBytes)
        return {};
    return path;
}

} // namespace sonavek::test::bad_audio
