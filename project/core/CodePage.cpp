#include "project/core/CodePage.h"

#include <array>

namespace CodePage {
namespace {

// Bytes 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves undefined stand for the
// C1 control characters of the same number, so that every byte reads as some character and
// writes back as itself.
constexpr std::array<char16_t, 32> HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for a character, or -1 when Windows-1252 has none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(HighControls.size()); ++i)
        if (HighControls[size_t(i)] == c)
            return 0x80 + i;
    return -1;
}

// The length of the UTF-8 sequence starting at `p`, or 0 when it is not a valid one.
int sequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char b = p[0];
    int length;
    char32_t min;
    char32_t value;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        min = 0x80;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        min = 0x800;
        value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        min = 0x10000;
        value = b & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool fitsWindows1252(QStringView text)
{
    for (QChar c : text)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar c : text) {
        const int b = byteFor(c.unicode());
        *out++ = char(b < 0 ? '?' : b);
    }
    return bytes;
}

QString fromWindows1252(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

Encoding detect(const char* bytes, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    bool multiByte = false;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(p, end);
        if (length == 0)
            return Encoding::Windows1252;
        multiByte = true;
        p += length;
    }
    return multiByte ? Encoding::Utf8 : Encoding::Windows1252;
}

qsizetype utf8CutPoint(const char* bytes, qsizetype size, qsizetype limit)
{
    if (size <= limit)
        return size;
    qsizetype cut = limit;
    // Step back over continuation bytes to the start of the character the limit falls in.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace CodePage
