#pragma once

#include "project/core/ToolbarButtons.h"

#include <QString>
#include <array>

// What the editor hands to the reader window. One lives as long as the editor; every Test
// rewrites each field the chosen navigation mode uses, so nothing leaks from one preview into the
// next. The window writes only currentIndex.
struct PreviewState {
    bool sequenceNavigation = false;
    QString startAddress; // the start page's full path: root folder, "\", relative name
    // The root folder as startAddress and the page files begin with it; the reader's pages read no
    // file outside it.
    QString rootFolder;
    int startIndex = 0;
    int currentIndex = 0;
    bool pageTitleInCaption = false;
    QString bookTitle;
    bool contextMenuAllowed = false;
    QString logoLink;
    bool bigButtons = false;
    std::array<bool, SeparatorCount> separators{};
};
