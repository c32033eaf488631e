#pragma once

#include "project/core/ProjectSettings.h"

#include <QStringList>

// A new project called "My Book" whose page list holds `pages` under `root`, with the page at
// `start` chosen as the start page (-1: none chosen).
inline ProjectSettings bookSettings(const QString& root, const QStringList& pages, int start,
                                    const QString& output = QStringLiteral("/out"))
{
    ProjectSettings settings =
        ProjectSettings::defaults(output, QStringLiteral("hello"), QStringLiteral("bye"));
    settings.general.bookTitle = QStringLiteral("My Book");
    settings.pages.rootFolder = root;
    settings.pageList = pages;
    settings.availablePages = pages;
    settings.pages.startPageIndex = start;
    settings.pages.startPageKey = pages.value(start);
    return settings;
}

// A book read with browser navigation or through its page list.
inline ProjectSettings navigatedBook(const QString& root, bool browser, int start,
                                     const QStringList& pages = {"a.htm", "b.htm", "c.htm"})
{
    ProjectSettings settings = bookSettings(root, pages, start);
    settings.general.browserNavigation = browser;
    return settings;
}
