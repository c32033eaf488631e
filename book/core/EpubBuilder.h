#pragma once

#include "book/core/BookContent.h"
#include "book/core/BookInput.h"
#include "book/core/LinkCheck.h"

#include <QString>
#include <QStringList>

// How a build ended. On success `bookPath` names the new book; otherwise `error` says why in
// plain words and any earlier book at that path is as it was, with no temporary file left.
struct BuildResult {
    QString bookPath;      // the written book; empty when none was written
    QString error;         // empty on success
    bool stopped = false;  // stopped on request; `error` says so too
    LinkCheckResult check; // problems found, pages left out, external links
    QStringList notes;     // things the book does without, e.g. an icon that is no picture
    int pagesWritten = 0;  // pages of the project; the pages that show linked pictures aside
    int filesWritten = 0;  // pictures, style sheets and other files besides the pages

    bool ok() const { return error.isEmpty(); }
};

// Builds `<outputFolder>/<bookFileName>.epub`: an EPUB 3 whose reading order is the page list, with
// every ticked file the pages refer to. Runs the link check on the way; problems do not stop the
// build. Runs on any thread; `progress` is called on that thread with the thousandths of the
// work done (total 1000), `stop` is read every few milliseconds.
BuildResult buildBook(const BookInput& input, const BookStop& stop,
                      const BookProgress& progress = {});

// Why no book can be built from `input` (no file name, no start page, no root or output folder),
// in plain words; empty when one can.
QString buildInputProblem(const BookInput& input);

// Reads and converts the book's pages for a build, telling `progress` of them as the first
// `share` of its thousandths. Fills `result` with the link check, the notes and the counts of
// pages and files, or with the error when there is nothing to write.
BookContent gatherBook(const BookInput& input, const BookNames::NameMap& names, PageMarkup markup,
                       const BookStop& stop, const BookProgress& progress, qint64 share,
                       BuildResult& result);

// The error of a build stopped on request.
const QString& stoppedText();

// The deflate level for a compression setting: Fast 1, Medium 6, Good 9.
int deflateLevel(Compression compression);

// The message for a failed write, from the errno behind it.
QString writeFailureText(int systemError, const QString& bookPath, const QString& detail);
