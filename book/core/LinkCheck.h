#pragma once

#include "book/core/BookInput.h"

#include <QList>
#include <QString>

// One link of a page that will not work in the book.
struct LinkProblem {
    QString page;    // relative name of the page (or style sheet) holding the link
    QString link;    // the address as written
    QString problem; // what is wrong, in plain words

    bool operator==(const LinkProblem&) const = default;
};

// A page of the page list that could not be read, so the book goes without it.
struct LeftOutPage {
    QString page;
    QString reason;

    bool operator==(const LeftOutPage&) const = default;
};

struct LinkCheckResult {
    QList<LinkProblem> problems; // sorted by page, in document order within a page
    QList<LeftOutPage> leftOut;
    int externalLinks = 0; // web and mail addresses: counted, never fetched
    int pagesChecked = 0;
    bool stopped = false;
};

// Resolves every href and src (and background, poster, data, and the url()s of style sheets)
// of every page the book holds: the pages of the page list and the ticked pages they lead to.
// A link is a problem when its file does not exist, is not ticked, lies outside the root
// folder, or names an anchor its page does not hold. Runs on any thread; reads only files.
LinkCheckResult checkLinks(const BookInput& input, const BookStop& stop,
                           const BookProgress& progress = {});
