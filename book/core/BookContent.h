#pragma once

#include "book/core/BookInput.h"
#include "book/core/BookNames.h"
#include "book/core/LinkCheck.h"
#include "book/core/XhtmlWriter.h"

#include <QHash>
#include <QList>
#include <QStringList>

// A page as it goes into the book.
struct BookPage {
    QString relativeName;
    QString bookName; // below the content folder, e.g. "part1/intro.xhtml"
    QString title;    // for the navigation: the page's <title>, or its file name
    bool inPageList = false;
    bool cut = false; // nested too deeply: the deepest elements gave up their tags
    XhtmlPage xhtml;  // filled when converting
    QString text;     // what a reader sees of it, for the web book's search: filled for HTML
    QString opening;  // the start of its main text, where the page marks one (searchOpening)
};

// What the book holds, found by following the pages' addresses: shared by the link check and
// the build, so both see the same links.
struct BookContent {
    QList<BookPage> pages; // the page list's readable pages in order, then the pages they lead to
    QStringList resources; // ticked files other than pages that the book refers to, found order
    // Files the book holds other bytes of: style sheets whose addresses changed, as UTF-8, and
    // pictures turned into PNG (filled by the build).
    QHash<QString, QByteArray> rewritten;
    QString startLanguage; // the start page's lang; empty when it has none
    QString startPage;     // the page reading starts on, past a start page that only moves on
    QStringList notes;     // what the author should know about the pages, in plain words
    LinkCheckResult check;
};

// Reads the pages and style sheets of the book, checks their links, and with `convert` turns
// each page into XHTML (or HTML, as `markup` says) whose addresses lead to the names the book
// uses.
BookContent gatherContent(const BookInput& input, const BookNames::NameMap& names, bool convert,
                          const BookStop& stop, const BookProgress& progress,
                          PageMarkup markup = PageMarkup::Xhtml);

// The names that may go into the book: the pages of the page list and the ticked files.
QStringList bookCandidates(const BookInput& input);

// A picture as PNG, read by the decoder its extension names; of the pictures an icon file
// holds, the largest. Empty with `error` set when it cannot be read.
QByteArray pictureAsPng(const QString& path, QString& error);
