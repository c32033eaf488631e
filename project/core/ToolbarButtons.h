#pragma once

#include <array>

// The nine buttons of a book's toolbar, in toolbar order. Only the first eight can be followed by a
// separator; Exit always closes the row.
enum class ToolbarButton { Back, Forward, Reload, Stop, StartPage, Print, Find, About, Exit };

inline constexpr int ToolbarButtonCount = 9;
inline constexpr int SeparatorCount = 8;

struct ToolbarButtonInfo {
    const char* label;         // the button's name in the separator list
    const char* visibilityKey; // key in the ToolBar section
    const char* captionKey;    // key in the BUTCAPTIONS section
    const char* defaultCaption;
    bool visibleByDefault;
};

inline constexpr std::array<ToolbarButtonInfo, ToolbarButtonCount> ToolbarButtons{{
    {"Back", "Back", "Back", "Back", true},
    {"Forward", "Forward", "Forw", "Forward", true},
    {"Reload", "Reload", "Reld", "Reload", false},
    {"Stop", "Stop", "Stop", "Stop", false},
    {"Start Page", "Start", "Home", "Start Page", true},
    {"Print", "Print", "Prnt", "Print", true},
    {"Find", "Find", "Find", "Find", false},
    {"About", "About", "Abut", "About", true},
    {"Exit", "Exit", "Exit", "Exit", true},
}};

inline constexpr bool hasSeparator(int row)
{
    return row >= 0 && row < SeparatorCount;
}
