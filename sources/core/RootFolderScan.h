#pragma once

#include "sources/core/FileList.h"
#include "sources/core/FolderScan.h"

#include <QStringList>

// What a rescan of the same root folder found against the list it had before.
struct RescanChanges {
    qsizetype newFiles = 0;
    qsizetype filesGone = 0;
    qsizetype pagesGone = 0; // pages of the book whose files have gone; the window counts them

    // "3 new files, 1 file gone, 1 page gone", each count left out when nought, or "No change".
    QString text() const;
};

// A root folder read whole: every file below it in the file list's order, and the ticked page
// files among them in the available list's order.
struct ScanResult {
    FileList list;
    QStringList available;
    ScanOutcome outcome;
    // Only for rescanRootFolder: what changed, and the available list of the rows before it, so
    // a history can show those again without sorting names on the window's thread.
    RescanChanges changes;
    QStringList previousAvailable;

    // Not a file listed, and something that could not be read: for a folder that held files,
    // most likely the root folder itself has gone or is closed, which says nothing of its files.
    bool readNothing() const { return list.size() == 0 && outcome.unreadable > 0; }
};

// Walks `root` (see scanFolderTree), ticks every file found and sorts the rows by `sort`. The
// walk ends early once `control.stop` is set, keeping what it found. `control.batch` receives
// the rows as they are found, ticked, each exactly once, so a window can show them meanwhile;
// they share their texts with the result's rows.
ScanResult scanRootFolder(const QString& root, const FileListSort& sort,
                          const ScanControl& control);

// Walks `root` again for a file list the author has worked on: a file that was listed keeps its
// tick, a file found for the first time comes ticked, and the rows keep the list's sort (a list
// never sorted is sorted as a first scan sorts it). Batches come with those ticks as well. Both
// lists are looked up in hash sets, so a hundred thousand rows take a moment, not minutes.
ScanResult rescanRootFolder(const QString& root, const FileList& previous,
                            const ScanControl& control);

// The ticked page files of `list`, sorted by page name order.
QStringList availableNames(const FileList& list);
