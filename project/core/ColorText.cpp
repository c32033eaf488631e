/*
 * Converts colours between their 32-bit value and the text a project file stores, and splits a
 * value into screen RGB or a system-colour number. Both text directions scan one name table in
 * order, so the first matching entry wins. TextToColor falls back to the shared integer reader;
 * ColorToText falls back to eight hexadecimal digits.
 */
#include "project/core/ColorText.h"

#include "project/core/IniDocument.h"

#include <array>

namespace {

struct NamedColor {
    const char* name;
    ColorValue value;
};

// The high bit marks a system colour and the low byte carries its number, so System + 15 is
// 0x8000000F.
constexpr ColorValue System = 0x80000000u;

// Twenty fixed colours, thirty system colours and two special values; the count in the type must
// match the entries listed.
constexpr std::array<NamedColor, 52> ColorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", System + 10},
    {"clActiveCaption", System + 2},
    {"clAppWorkSpace", System + 12},
    {"clBackground", System + 1},
    {"clBtnFace", System + 15},
    {"clBtnHighlight", System + 20},
    {"clBtnShadow", System + 16},
    {"clBtnText", System + 18},
    {"clCaptionText", System + 9},
    {"clGradientActiveCaption", System + 27},
    {"clGradientInactiveCaption", System + 28},
    {"clGrayText", System + 17},
    {"clHighlight", System + 13},
    {"clHighlightText", System + 14},
    {"clHotLight", System + 26},
    {"clInactiveBorder", System + 11},
    {"clInactiveCaption", System + 3},
    {"clInactiveCaptionText", System + 19},
    {"clInfoBk", System + 24},
    {"clInfoText", System + 23},
    {"clMenu", System + 4},
    {"clMenuBar", System + 30},
    {"clMenuHighlight", System + 29},
    {"clMenuText", System + 7},
    {"clScrollBar", System + 0},
    {"cl3DDkShadow", System + 21},
    {"cl3DLight", System + 22},
    {"clWindow", System + 5},
    {"clWindowFrame", System + 6},
    {"clWindowText", System + 8},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
}};

} // namespace

QString ColorToText(ColorValue color)
{
    for (const NamedColor& named : ColorNames)
        if (named.value == color)
            return QString::fromLatin1(named.name);
    // With no name, 0x1ABC becomes "$00001ABC"; toUpper only changes the hex letters.
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

ColorReading TextToColor(const QString& text)
{
    for (const NamedColor& named : ColorNames)
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return {named.value, {}};
    // Decimal may be negative and hex wraps, so "-1" and "$FFFFFFFF" both give 0xFFFFFFFF.
    if (const auto number = IniNumbers::parse(text))
        return {ColorValue(*number), {}};
    return {std::nullopt, QStringLiteral("'%1' is not a valid integer value").arg(text)};
}

std::optional<unsigned> colorRgb(ColorValue color)
{
    // Any value above 24 bits, system or special, has no RGB.
    if (color > 0xFFFFFF)
        return std::nullopt;
    const unsigned red = color & 0xFF;
    const unsigned green = (color >> 8) & 0xFF;
    const unsigned blue = (color >> 16) & 0xFF;
    // The stored order has red lowest and the result has red highest, so clNavy 0x800000 gives
    // 0x000080.
    return (red << 16) | (green << 8) | blue;
}

std::optional<unsigned> systemColorIndex(ColorValue color)
{
    // Only System to System + 255 match: 0x8000001E gives 30, and 0x80000100 gives none.
    if ((color & 0xFFFFFF00u) == System)
        return color - System;
    return std::nullopt;
}
