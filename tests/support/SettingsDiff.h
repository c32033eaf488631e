/*
 * Compares two settings records group by group and returns the names of the groups that differ,
 * joined by ", ", so an empty string means every checked field matched. Related fields share one
 * name, so a difference anywhere in a group reports that group once.
 */
#pragma once

#include "project/core/ProjectSettings.h"

#include <QStringList>

// Names the parts of two settings records that differ, so a failed comparison says where.
inline QString settingsDiff(const ProjectSettings& a, const ProjectSettings& b)
{
    QStringList parts;
    // A name is added only when its fields differ, and the names keep the order of the checks
    // below.
    const auto check = [&parts](bool same, const char* name) {
        if (!same)
            parts << QString::fromLatin1(name);
    };
    check(a.general.bookTitle == b.general.bookTitle, "General.Caption");
    check(a.general.icon == b.general.icon, "General.Icon");
    // The three flags are reported together, so the name does not say which of them changed.
    check(a.general.pageTitleInCaption == b.general.pageTitleInCaption &&
              a.general.contextMenuAllowed == b.general.contextMenuAllowed &&
              a.general.browserNavigation == b.general.browserNavigation,
          "General flags");
    check(a.general.openMaximized == b.general.openMaximized &&
              a.general.windowWidth == b.general.windowWidth &&
              a.general.windowHeight == b.general.windowHeight,
          "General size");
    check(a.general.aboutText == b.general.aboutText, "General.About");
    check(a.general.email == b.general.email && a.general.webAddress == b.general.webAddress &&
              a.general.showEmail == b.general.showEmail &&
              a.general.showWebAddress == b.general.showWebAddress,
          "General e-mail and URL");
    check(a.general.startSplash == b.general.startSplash, "start splash");
    check(a.general.closeSplash == b.general.closeSplash, "close splash");
    // Compared with the Pages record's own ==, so what counts as a difference there is up to that
    // operator.
    check(a.pages == b.pages, "Pages");
    check(a.pageList == b.pageList && a.availablePages == b.availablePages, "page lists");
    check(a.foundFiles == b.foundFiles && a.tickedRows == b.tickedRows, "file list");
    check(a.toolBar == b.toolBar, "ToolBar");
    check(a.buttonCaptions == b.buttonCaptions, "BUTCAPTIONS");
    check(a.separators == b.separators, "SEPARATORS");
    check(a.toolbarColor == b.toolbarColor, "TOOLS");
    check(a.compile == b.compile, "Compile");
    // Example: records that differ only in the book title and the toolbar colour give
    // "General.Caption, TOOLS".
    return parts.join(QStringLiteral(", "));
}
