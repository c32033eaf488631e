#pragma once

#include <QHash>
#include <QStringList>

// What a page says about the pages around it, its addresses as written in it.
struct ReadingLinks {
    QStringList links; // each <a>, <area>, <frame> and <iframe> in document order, navigation
                       // links left out
    QString next;      // the first rel="next" href of a <link> or an <a>; empty when none
};

// Reads the links of an HTML page without building its tree: comments, scripts and style sheets
// are skipped, and <a> links marked as navigation (next, prev, up, contents …) are not among
// `links`, since a page's header bar would otherwise lead away before its own contents.
ReadingLinks scanReadingLinks(QStringView html);

// The page an href of `fromPage` names, as a relative name with backslashes like the page list's;
// empty for an external address, a link within the same page, or one that leaves the root folder.
QString linkedPageName(const QString& fromPage, QStringView href);

struct LinkOrder {
    QStringList pages; // every page of the list, the ones the links reached first
    int reached = 0;   // how many the links reached, the start page included
};

// The order a reader meets `pages` in from `startPage`: along the rel="next" chain when the start
// page has one into the book, otherwise along its links depth first, the way a table of contents
// reads; each page once, so loops end. Pages not reached follow in their order in `pages`.
// `links` holds each page's links by its name; a page without an entry links nowhere.
LinkOrder orderByLinks(const QStringList& pages, const QString& startPage,
                       const QHash<QString, ReadingLinks>& links);

// Reads each page under `rootFolder` and orders them as orderByLinks does. A page that cannot be
// read links nowhere. Safe on any thread.
LinkOrder orderPagesByLinks(const QString& rootFolder, const QStringList& pages,
                            const QString& startPage);
