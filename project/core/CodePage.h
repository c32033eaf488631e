#pragma once

#include <QByteArray>
#include <QString>

// Project files hold 8-bit text. A file is written in Windows-1252 when every character of it
// fits, and in UTF-8 otherwise, so no character is ever lost; on reading, bytes that are valid
// UTF-8 with at least one multi-byte sequence are taken as UTF-8, anything else as Windows-1252.
namespace CodePage {

enum class Encoding { Windows1252, Utf8 };

bool fitsWindows1252(QStringView text);
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(const char* bytes, qsizetype size);

// The encoding a reader takes for these bytes.
Encoding detect(const char* bytes, qsizetype size);

// How many of the first `limit` bytes of `bytes` form whole UTF-8 sequences, so that a cut there
// never splits a character.
qsizetype utf8CutPoint(const char* bytes, qsizetype size, qsizetype limit);

} // namespace CodePage
