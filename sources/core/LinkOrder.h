#pragma once

#include <QHash>
#include <QStringList>
#include <atomic>

// What a page says about the pages around it, its addresses as written in it.
struct ReadingLinks {
    QStringList links; // each <a>, <area>, <frame> and <iframe> in document order, navigation
                       // links left out
    QString next;      // the first rel="next" href of a <link> or an <a>; empty when none
    QString prev;      // the first rel="prev" (or "previous") href, likewise
};

// Reads the links of an HTML page without building its tree: comments, scripts and style sheets
// are skipped, and <a> links marked as navigation (next, prev, up, contents …) are not among
// `links`, since a page's header bar would otherwise lead away before its own contents. A raised
// `stop` ends the reading where it is.
ReadingLinks scanReadingLinks(QStringView html, const std::atomic_bool* stop = nullptr);

// The page an href of `fromPage` names, as a relative name with backslashes like the page list's;
// empty for an external address, a link within the same page, or one that leaves the root folder.
QString linkedPageName(const QString& fromPage, QStringView href);

// Where an order by links began.
enum class ReadingStart {
    StartPage, // the start page the author chose
    ChainHead, // none chosen: the page that begins the pages' rel="next" chain
    IndexPage, // none chosen and no chain: the root folder's index page
    FirstPage, // none chosen, no chain and no index page: the first page of the list
};

struct LinkOrder {
    QStringList pages; // every page of the list, the ones the links reached first
    int reached = 0;   // how many the links reached, the start page included
    QString start;     // the page the order began at; empty when it is not in the list
    ReadingStart from = ReadingStart::StartPage;
    int skipped = 0;      // pages not read: not a regular file inside the root, or too large
    bool stopped = false; // stopped before it was done; `pages` is then of no use
};

// The order a reader meets `pages` in from `startPage`: along the rel="next" chain from the page,
// a missing page of the chain stepped over to the page whose rel="prev" names it, and then along
// the links of the chain's pages in document order, depth first; a page a link reaches brings its
// chain along, from the chain's first page not yet reached (back along rel="prev"); each page
// once, so loops end. Pages not reached follow in their order in `pages`.
// With no start page (empty), the order begins where the chain begins, the page no other page
// names as next (the longest chain's, where the book holds several), else at the root folder's
// index page, else at the first page. `links` holds each page's links by its name; a page without
// an entry links nowhere.
LinkOrder orderByLinks(const QStringList& pages, const QString& startPage,
                       const QHash<QString, ReadingLinks>& links);

// The largest page read for its links; a larger one links nowhere.
constexpr qint64 LargestLinkedPage = qint64(16) << 20;

// Reads the pages under `rootFolder` and orders them as orderByLinks does: only the pages the
// order needs (every page once a chain misses one, or when no start page is given), and only
// regular files inside the root folder no larger than LargestLinkedPage, the rule the reader window
// and the book build keep to, so a pipe, a device or a link out of the folder is never opened. A
// page that cannot be read links nowhere. A raised `stop` ends the work within a page's reading.
// Safe on any thread.
LinkOrder orderPagesByLinks(const QString& rootFolder, const QStringList& pages,
                            const QString& startPage, const std::atomic_bool* stop = nullptr);

// The status line's account of an order: how many pages it reached, where it began when no start
// page was chosen, and the pages it could not read.
QString linkOrderReport(const LinkOrder& order);
