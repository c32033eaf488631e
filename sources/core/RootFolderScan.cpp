#include "sources/core/RootFolderScan.h"

#include "sources/core/PageNameOrder.h"

#include <thread>
#include <utility>

QStringList availableNames(const FileList& list)
{
    QStringList names = list.tickedPageNames();
    sortPageNames(names);
    return names;
}

ScanResult scanRootFolder(const QString& root, const FileListSort& sort, const ScanControl& control)
{
    std::vector<FileRow> rows;
    ScanControl walk = control;
    walk.batch = [&rows, &control](std::vector<FileRow> batch) {
        for (FileRow& row : batch)
            row.ticked = true;
        rows.insert(rows.end(), batch.begin(), batch.end());
        if (control.batch)
            control.batch(std::move(batch));
    };
    ScanResult result;
    result.outcome = scanFolderTree(root, walk);
    // The available list does not depend on the rows' order: it is made beside the sort.
    std::thread pages([&rows, &available = result.available] {
        FileList found; // unsorted: the rows in the order the walk gave them
        found.appendUnsorted(rows);
        available = availableNames(found);
    });
    result.list.setSortState(sort);
    result.list.addRows(rows); // a copy that shares its texts with the rows above
    pages.join();
    return result;
}
