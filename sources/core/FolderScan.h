#pragma once

#include <QStringList>
#include <functional>

// Walks the folder tree under `root` and returns every file below it as a relative file name
// (folders joined by backslashes): the root's own files first, then each subfolder's files
// followed by its subfolders.
//
// Entries whose name begins with "." are skipped, files and folders alike. A folder that cannot
// be read contributes nothing. Links to files are listed; links to folders are followed, but no
// folder is entered twice, so a link back to an ancestor cannot make the walk loop.
//
// `progress` is called now and then with the number of files found so far, so the caller can
// keep its window alive; it is not called for every file.
QStringList ScanFolderTree(const QString& root,
                           const std::function<void(qsizetype found)>& progress = {});
