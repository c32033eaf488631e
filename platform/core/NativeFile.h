#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Whole-file reading and writing by the name's bytes on disk. Linux allows any bytes in a file
// name, and a name that is not valid UTF-8 (a file named under a Latin-1 locale, or copied from an
// old disk) cannot be spelled for QFile at all; such a name arrives here with each stray byte kept
// as a code point of its own (U+DC80 to U+DCFF), so it reaches the very same file again.
namespace NativeFile {

// A file name's bytes as a text that keeps every byte, and back.
QString decodeName(const QByteArray& bytes);
QByteArray encodeName(const QString& name);

struct Reading {
    QByteArray bytes;
    bool exists = false;
    QString error; // the system's reason when the file exists but could not be read
};
// Reads a regular file of at most `largest` bytes; no file at `path` is no error.
Reading read(const QString& path, qint64 largest);

// Replaces the file at `path` with `bytes` through a temporary file beside it, synced to the disk
// before it takes the file's place, so that a failure or a crash leaves the old file whole. The
// file keeps its mode, owner and group, and a symbolic link stays a link to the file it named. A
// folder that takes no new file, a file with hard links, and one whose owner or group the new
// file cannot take get the existing file written in place (writeInPlace). Returns the system's
// reason when the write failed, or nothing.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

// How bytes reach an open file at an offset: pwrite(2)'s contract, returning the count written or
// -1 with errno set. Empty means pwrite itself; a test stands in one that fails part way.
using PositionedWrite = std::function<qint64(int fd, const char* data, qint64 size, qint64 at)>;

// Writes `bytes` over the existing file at `path`, for a folder that takes no new file beside it.
// The new size is reserved before anything is overwritten, so a full disk refuses the save
// rather than leaving a cut-off file; a write that fails all the same puts the old bytes back.
std::optional<QString> writeInPlace(const QString& path, const QByteArray& bytes,
                                    const PositionedWrite& put = {});

} // namespace NativeFile
