#pragma once

#include "book/core/HtmlDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// The web book's search, made at build time. The index is written by the build itself, as script
// files: a web book opened from disk may load scripts but not fetch files, so a browser search
// library whose index is JSON read at run time cannot work there, and the build runs without
// network or npm. Postings name pages and counts, never positions, to keep the index small.

// The text a reader sees on a parsed page: the body's text, without scripts, style sheets and
// templates, words kept apart where elements meet.
QString visibleText(const HtmlDocument& page);
// The opening words of the page's main text, where the page marks it (<main>, role="main",
// <article>): what a result shows as its context, rather than a navigation bar that comes first.
// Empty when the page marks none.
QString searchOpening(const HtmlDocument& page);

// A term as the index and the reader's search compare it: decomposed, accents dropped, in lower
// case.
QString searchFolded(const QString& text);

// A page as the search knows it.
struct SearchPage {
    QString address; // from the reader's index.html
    QString title;
    QString text;         // its visible text
    QString opening = {}; // searchOpening(), empty for the start of `text`
};

// One file of the index, under the reader's folder ("search/pages.js", "search/0.js").
struct SearchFile {
    QString name;
    QByteArray data;
};

// The index of `pages`: "search/pages.js" with each page's address, title and opening words and
// the first term of each further file, and "search/0.js", "search/1.js" ... with the terms in
// order and their postings, pages numbered in the order of `pages`.
std::vector<SearchFile> searchIndexFiles(const QList<SearchPage>& pages);
