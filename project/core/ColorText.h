#pragma once

#include <QString>
#include <optional>

// The text form of a colour in a project file. A colour is 32 bits: for a fixed colour the lowest
// byte is red, then green, then blue, and the highest byte 0; system colours and the two special
// values sit above.
using ColorValue = quint32;

// The colour's name from the table, or "$" and eight upper-case hexadecimal digits.
QString ColorToText(ColorValue color);

// A name from the table (case ignored), "$" hexadecimal or decimal ("0x" read as "$").
struct ColorReading {
    std::optional<ColorValue> color;
    QString error; // "'%s' is not a valid integer value" when there is no colour
};
ColorReading TextToColor(const QString& text);

// The fixed colours as a screen shows them; none for a system colour or a special value.
std::optional<unsigned> colorRgb(ColorValue color);

// The number of the desktop colour a system colour stands for, counted from 0; none for a fixed
// colour or a special value.
std::optional<unsigned> systemColorIndex(ColorValue color);
