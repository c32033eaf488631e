#pragma once

#include "project/core/ToolbarButtons.h"

#include <QString>
#include <array>

// What the editor hands to the reader window. One lives as long as the editor; every Test
// rewrites each field the chosen navigation mode uses, so nothing leaks from one preview into the
// next. The window writes only CurrentIndex.
struct PreviewState {
    bool SequenceMode = false;
    QString StartUrl; // the start page's full path: root folder, "\", relative name
    // The root folder as StartUrl and FilList begin with it; the reader's pages read no file
    // outside it.
    QString RootFolder;
    int StartIndex = 0;
    int CurrentIndex = 0;
    bool ShowPageTitle = false;
    QString BookCaption;
    bool AllowContextMenu = false;
    QString LogoLink;
    bool BigButtons = false;
    std::array<bool, SeparatorCount> Separators{};
};
