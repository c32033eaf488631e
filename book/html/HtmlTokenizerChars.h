#pragma once

#include <QString>
#include <QStringView>

// Character classes and the reference tables the tokenizer's files share.
namespace html {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

inline bool isAsciiAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiAlphanumeric(int c)
{
    return isAsciiAlpha(c) || (c >= '0' && c <= '9');
}

inline bool isAsciiUpper(int c)
{
    return c >= 'A' && c <= 'Z';
}

// Tab, line feed, form feed and space; carriage returns are gone before the tokenizer runs.
inline bool isWhitespace(int c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}

inline char16_t toAsciiLower(char16_t c)
{
    return isAsciiUpper(c) ? static_cast<char16_t>(c + 0x20) : c;
}

inline void appendCodePoint(QString& text, char32_t c)
{
    if (c > 0xFFFF) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(static_cast<char16_t>(c)));
    }
}

// The longest name of the named character references that `text` starts with, as its length
// (0 when none), with the one or two code points it stands for (the second 0 when one).
qsizetype matchNamedReference(QStringView text, char32_t& first, char32_t& second);

// What a numeric reference stands for: U+FFFD for 0, surrogates and values past U+10FFFF, the
// Windows-1252 character for 0x80-0x9F where it has one, the value itself otherwise.
char32_t numericReference(char32_t value);

} // namespace html
