#include "book/html/HtmlTokenizerChars.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

struct NamedReference {
    std::string_view name;
    char32_t first;
    char32_t second;
};

// Sorted by name, byte by byte: the names that share a prefix stand together, the prefix
// itself first.
constexpr NamedReference namedReferences[] = {
#include "book/html/NamedReferences.inc"
};

// Windows-1252's characters for 0x80-0x9F, which pages written on Windows meant by those
// numbers; 0 where it has none and the number stands.
constexpr char16_t windows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

namespace html {

qsizetype matchNamedReference(QStringView text, char32_t& first, char32_t& second)
{
    const NamedReference* begin = std::begin(namedReferences);
    const NamedReference* end = std::end(namedReferences);
    const NamedReference* found = nullptr;
    qsizetype length = 0;
    // [begin, end) holds the names that start with text's first k characters; each character
    // narrows it, and a name exactly k+1 long is then its first entry.
    for (qsizetype k = 0; k < text.size() && begin != end; ++k) {
        const char16_t c = text[k].unicode();
        if (c > 0x7F)
            break;
        const auto at = [k](const NamedReference& entry) -> char16_t {
            return static_cast<std::size_t>(k) < entry.name.size()
                       ? static_cast<unsigned char>(entry.name[k])
                       : 0;
        };
        begin = std::lower_bound(begin, end, c,
                                 [&](const NamedReference& e, char16_t v) { return at(e) < v; });
        end = std::upper_bound(begin, end, c,
                               [&](char16_t v, const NamedReference& e) { return v < at(e); });
        if (begin != end && begin->name.size() == static_cast<std::size_t>(k) + 1) {
            found = begin;
            length = k + 1;
        }
    }
    if (found) {
        first = found->first;
        second = found->second;
    }
    return length;
}

char32_t numericReference(char32_t value)
{
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return ReplacementCharacter;
    if (value >= 0x80 && value <= 0x9F && windows1252[value - 0x80])
        return windows1252[value - 0x80];
    return value;
}

} // namespace html
