#pragma once

#include "project/core/ProjectSettings.h"

#include <QStringList>

// Names the parts of two settings records that differ, so a failed comparison says where.
inline QString settingsDiff(const ProjectSettings& a, const ProjectSettings& b)
{
    QStringList parts;
    const auto check = [&parts](bool same, const char* name) {
        if (!same)
            parts << QString::fromLatin1(name);
    };
    check(a.general.caption == b.general.caption, "General.Caption");
    check(a.general.icon == b.general.icon, "General.Icon");
    check(a.general.pageNames == b.general.pageNames && a.general.popMay == b.general.popMay &&
              a.general.brows == b.general.brows,
          "General flags");
    check(a.general.maximize == b.general.maximize &&
              a.general.customWidth == b.general.customWidth &&
              a.general.customHeight == b.general.customHeight,
          "General size");
    check(a.general.about == b.general.about, "General.About");
    check(a.general.email == b.general.email && a.general.url == b.general.url &&
              a.general.mailBox == b.general.mailBox && a.general.urlBox == b.general.urlBox,
          "General e-mail and URL");
    check(a.general.start == b.general.start, "start splash");
    check(a.general.close == b.general.close, "close splash");
    check(a.pages == b.pages, "Pages");
    check(a.htmlFiles == b.htmlFiles && a.firstList == b.firstList, "page lists");
    check(a.fileListV == b.fileListV && a.fileCheckV == b.fileCheckV, "file list");
    check(a.toolBar == b.toolBar, "ToolBar");
    check(a.butCaptions == b.butCaptions, "BUTCAPTIONS");
    check(a.separators == b.separators, "SEPARATORS");
    check(a.tools == b.tools, "TOOLS");
    check(a.compile == b.compile, "Compile");
    return parts.join(QStringLiteral(", "));
}
