#pragma once

#include <QString>

// One row of the file list: a file below the root folder, split into the three columns the author
// sees, with its tick.
struct FileRow {
    QString name;      // file name without its last extension; whole when it ends in "."
    QString extention; // last extension without its dot, as spelled on disk; empty without a dot
    QString path;      // folders below the root, each followed by a backslash; empty at the top
    bool ticked = false;

    // Splits a relative file name such as "a\b\notes.txt" into a row, not ticked.
    static FileRow fromRelativeName(const QString& relativeName);
    // The relative file name again: Path + Name, then "." + Extention when there is one.
    QString relativeName() const;
};

// Whether a relative file name can be a page of the book: its extension, after the last
// backslash, is ".htm", ".html", ".txt" or ".shtml", with any of A to Z in capitals.
bool isPageFile(const QString& relativeName);
