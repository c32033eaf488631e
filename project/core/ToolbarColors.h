#pragma once

#include "project/core/ColorText.h"

#include <QRgb>
#include <QString>
#include <array>
#include <optional>

// The sixteen colours the toolbar colour drop-down offers, in its order, with the names a project
// file stores for them.
struct ToolbarColor {
    const char* displayName;
    const char* storedName;
    QRgb rgb;
};

inline constexpr std::array<ToolbarColor, 16> ToolbarColors{{
    {"Black", "clBlack", 0x000000},
    {"Maroon", "clMaroon", 0x800000},
    {"Green", "clGreen", 0x008000},
    {"Olive", "clOlive", 0x808000},
    {"Navy", "clNavy", 0x000080},
    {"Purple", "clPurple", 0x800080},
    {"Teal", "clTeal", 0x008080},
    {"Gray", "clGray", 0x808080},
    {"Silver", "clSilver", 0xC0C0C0},
    {"Red", "clRed", 0xFF0000},
    {"Lime", "clLime", 0x00FF00},
    {"Yellow", "clYellow", 0xFFFF00},
    {"Blue", "clBlue", 0x0000FF},
    {"Fuchsia", "clFuchsia", 0xFF00FF},
    {"Aqua", "clAqua", 0x00FFFF},
    {"White", "clWhite", 0xFFFFFF},
}};

inline constexpr int SilverIndex = 8;

// The drop-down position of the colour a project stores as `colorText`, by name or by number;
// none for a text that is no colour or a colour the drop-down does not offer.
inline std::optional<int> toolbarColorIndex(const QString& colorText)
{
    const ColorReading reading = TextToColor(colorText);
    const std::optional<unsigned> rgb = reading.color ? colorRgb(*reading.color) : std::nullopt;
    for (int i = 0; rgb && i < int(ToolbarColors.size()); ++i)
        if (*rgb == ToolbarColors[size_t(i)].rgb)
            return i;
    return std::nullopt;
}
