#pragma once

#include "sources/core/FileList.h"
#include "sources/core/FolderScan.h"

#include <QStringList>

// A root folder read whole: every file below it, ticked, in the file list's order, and the page
// files among them in the available list's order.
struct ScanResult {
    FileList list;
    QStringList available;
    ScanOutcome outcome;
};

// Walks `root` (see scanFolderTree), ticks every file found and sorts the rows by `sort`. The
// walk ends early once `control.stop` is set, keeping what it found. `control.batch` receives
// the rows as they are found, ticked, each exactly once, so a window can show them meanwhile;
// they share their texts with the result's rows.
ScanResult scanRootFolder(const QString& root, const FileListSort& sort,
                          const ScanControl& control);

// The ticked page files of `list`, sorted by page name order.
QStringList availableNames(const FileList& list);
