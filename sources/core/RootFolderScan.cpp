#include "sources/core/RootFolderScan.h"

#include "sources/core/PageNameOrder.h"

#include <QSet>
#include <thread>
#include <utility>

QStringList availableNames(const FileList& list)
{
    QStringList names = list.tickedPageNames();
    sortPageNames(names);
    return names;
}

namespace {

QString counted(qsizetype count, const char* one, const char* many)
{
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

// The walk behind both scans; a row comes ticked unless its name is in `unticked`.
ScanResult scanWithTicks(const QString& root, const FileListSort& sort, const ScanControl& control,
                         const QSet<QString>& unticked)
{
    std::vector<FileRow> rows;
    ScanControl walk = control;
    walk.batch = [&rows, &control, &unticked](std::vector<FileRow> batch) {
        for (FileRow& row : batch)
            row.ticked = unticked.isEmpty() || !unticked.contains(row.relativeName());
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

} // namespace

ScanResult scanRootFolder(const QString& root, const FileListSort& sort, const ScanControl& control)
{
    return scanWithTicks(root, sort, control, {});
}

ScanResult rescanRootFolder(const QString& root, const FileList& previous,
                            const ScanControl& control)
{
    QSet<QString> listed;
    QSet<QString> unticked;
    listed.reserve(previous.size());
    for (const FileRow& row : previous.rows()) {
        listed.insert(row.relativeName());
        if (!row.ticked)
            unticked.insert(row.relativeName());
    }
    // A list never sorted (an opened project's) shows the header's mark all the same, and the
    // author reads the rows in that order: the Reload keeps it rather than turning it.
    FileListSort sort = previous.sortState();
    if (sort.factor == 0) {
        sort.column = sort.markedColumn;
        sort.descending = !sort.markUp;
        sort.factor = sort.markUp ? 1 : -1;
    }
    QStringList previousAvailable;
    std::thread before(
        [&previous, &previousAvailable] { previousAvailable = availableNames(previous); });
    ScanResult result = scanWithTicks(root, sort, control, unticked);
    before.join();
    result.previousAvailable = std::move(previousAvailable);
    qsizetype stillThere = 0;
    for (const FileRow& row : result.list.rows()) {
        if (listed.contains(row.relativeName()))
            ++stillThere;
    }
    result.changes.newFiles = result.list.size() - stillThere;
    result.changes.filesGone = listed.size() - stillThere;
    return result;
}

QString RescanChanges::text() const
{
    QStringList parts;
    if (newFiles > 0)
        parts << counted(newFiles, "1 new file", "%1 new files");
    if (filesGone > 0)
        parts << counted(filesGone, "1 file gone", "%1 files gone");
    if (pagesGone > 0)
        parts << counted(pagesGone, "1 page gone", "%1 pages gone");
    if (parts.isEmpty())
        return QStringLiteral("No change: no file new or gone");
    return parts.join(QStringLiteral(", "));
}
