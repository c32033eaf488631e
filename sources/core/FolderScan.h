#pragma once

#include "sources/core/FileRow.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

// What a walk of the root folder met besides the files it lists.
struct ScanOutcome {
    qsizetype files = 0;
    // Files and folders whose names no relative file name can hold: not UTF-8, or holding a
    // backslash. A folder left out takes its whole subtree with it and counts once.
    qsizetype leftOut = 0;
    // Folders, links and entries that could not be read (no access, vanished meanwhile).
    qsizetype unreadable = 0;
    // Books a build of this editor wrote among the sources (web book folders, EPUBs, web book
    // zips), left out so that a book never holds a copy of itself.
    qsizetype ownBooks = 0;
    bool stopped = false;

    // The line the status bar shows once the scan is over; empty when there is nothing to tell.
    QString report() const;
};

struct ScanControl {
    // Checked before every entry; once set, the walk ends and keeps what it found.
    const std::atomic_bool* stop = nullptr;
    // Receives the rows found since its last call, not ticked, every few milliseconds and once at
    // the end, so every file found passes through it exactly once.
    std::function<void(std::vector<FileRow> rows)> batch;
    int batchIntervalMs = 30;
};

// Walks the folder tree under `root` and hands every file below it on as a relative file name
// (folders joined by backslashes): the root's own files first, then each subfolder's files
// followed by its subfolders.
//
// Entries whose name begins with "." are skipped, files and folders alike, and so are the books
// this editor writes (see WrittenBooks), below the root however they are reached. Links to files
// are listed. A link to a folder is followed only when its target lies outside the root and is not
// an ancestor of it, each target once, under the link name that comes first in the file list's
// order; a folder inside the root is listed under its own name only. The walk keeps at most two
// folders open at a time, so no depth runs it out of file handles.
ScanOutcome scanFolderTree(const QString& root, const ScanControl& control);
// The same, collecting the names.
QStringList scanFolderTree(const QString& root, ScanOutcome* outcome = nullptr);

// Whether a path can serve as the root folder: relative file names are joined to it with a
// backslash, it must lead back to its folder, and a project file holds it on one line, so it may
// hold no backslash, no line break and no character that stands for bytes that were not UTF-8.
bool isUsableRootFolder(const QString& root);

// Whether a name read from the file system can be part of a relative file name, which a project
// file holds on one line.
bool isHoldableName(const char* name, qsizetype length);
