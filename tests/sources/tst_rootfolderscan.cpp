/*
 * Checks scanRootFolder and rescanRootFolder against real trees that makeFiles builds in a
 * QTemporaryDir. scan() walks a fresh folder under a given sort and compares the rows, the
 * available page names, the sort kept on the list and the outcome counts. Meanwhile a batch
 * callback collects what a window would be shown and can set the shared stop flag part-way.
 * rescanKeepsTheAuthorsWork() builds a previous FileList with workedOn() and checks that ticks and
 * sort survive a rescan and that new and gone files are counted. rescanChangesText() checks the
 * summary sentence RescanChanges builds from its three counts.
 */
#include "sources/core/RootFolderScan.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

FileListSort sortBy(int column, bool descending)
{
    FileListSort sort;
    sort.column = column;
    sort.descending = descending;
    // The factor is set along with the flag, 1 for ascending and -1 for descending, so the two
    // always agree.
    sort.factor = descending ? -1 : 1;
    return sort;
}

QStringList names(const std::vector<FileRow>& rows)
{
    QStringList result;
    for (const FileRow& row : rows)
        result << row.relativeName();
    return result;
}

QStringList sorted(QStringList list)
{
    // Sorts a copy, so two lists can be compared without regard to the order rows arrived in.
    list.sort();
    return list;
}

// Rows as names, an unticked one marked with a leading "-".
QStringList marked(const std::vector<FileRow>& rows)
{
    QStringList result;
    for (const FileRow& row : rows)
        result << (row.ticked ? QString() : QStringLiteral("-")) + row.relativeName();
    return result;
}

// A file list the author has worked on: the names in `rows` ("-" marks an unticked one), in the
// given order, under `sort`.
FileList workedOn(const QStringList& rows, const FileListSort& sort)
{
    QStringList names;
    QList<int> ticked;
    for (const QString& row : rows) {
        if (!row.startsWith(u'-'))
            ticked << int(names.size());
        names << (row.startsWith(u'-') ? row.mid(1) : row);
    }
    FileList list;
    list.addFileRows(names, ticked); // unsorted: a sort state with no factor keeps the order
    list.setSortState(sort);
    return list;
}

// Stands for no stop at all in the table.
constexpr int NeverStop = -1;

} // namespace

// Registers FileListSort so it can be a test data column read through QFETCH.
Q_DECLARE_METATYPE(FileListSort)

class TestRootFolderScan : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void rescanKeepsTheAuthorsWork_data();
    void rescanKeepsTheAuthorsWork();
    void rescanChangesText_data();
    void rescanChangesText();
};

void TestRootFolderScan::scan_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<FileListSort>("sort");
    // The stop is set once this many rows have been handed on; 0 sets it before the walk.
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<qsizetype>("unreadable");

    const FileListSort byName = sortBy(FileListSort::Name, false);
    // Rows are expected in order of bare file name (b.html, c.shtml, img.gif, index.htm,
    // notes.TXT, site.css), with backslash separators and without .hidden.htm or anything under
    // .git. The available pages come in full-path order and include notes.TXT.
    QTest::newRow("ordinary tree")
        << QStringList{"index.htm",   "chapter1/b.html", "chapter1/img.gif", "notes.TXT",
                       ".hidden.htm", "style/site.css",  "v2/c.shtml",       ".git/HEAD"}
        << false << byName << NeverStop
        << QStringList{"chapter1\\b.html", "v2\\c.shtml", "chapter1\\img.gif",
                       "index.htm",        "notes.TXT",   "style\\site.css"}
        << QStringList{"chapter1\\b.html", "index.htm", "notes.TXT", "v2\\c.shtml"} << false
        << qsizetype(0);
    // A file without an extension sorts first, then css, htm, html and txt.
    QTest::newRow("sorted by extension")
        << QStringList{"a.txt", "b.htm", "c/d.html", "e.css", "f"} << false
        << sortBy(FileListSort::Extention, false) << NeverStop
        << QStringList{"f", "e.css", "b.htm", "c\\d.html", "a.txt"}
        << QStringList{"a.txt", "b.htm", "c\\d.html"} << false << qsizetype(0);
    QTest::newRow("sorted by path, descending")
        << QStringList{"top.htm", "a/x.htm", "b/y.htm", "a/z/w.htm"} << false
        << sortBy(FileListSort::Path, true) << NeverStop
        << QStringList{"b\\y.htm", "a\\z\\w.htm", "a\\x.htm", "top.htm"}
        << QStringList{"a\\x.htm", "a\\z\\w.htm", "b\\y.htm", "top.htm"} << false << qsizetype(0);
    // Only .htm, .html, .txt and .shtml count as pages, in any case. A folder named pages.htm does
    // not make its image a page.
    QTest::newRow("which files are pages")
        << QStringList{"a.HTM",  "b.Html",    "c.TXT",   "d.SHTML",
                       "e.shtm", "f.htm.bak", "g.xhtml", "pages.htm/h.png"}
        << false << byName << NeverStop
        << QStringList{"a.HTM",  "b.Html",    "c.TXT",   "d.SHTML",
                       "e.shtm", "f.htm.bak", "g.xhtml", "pages.htm\\h.png"}
        << QStringList{"a.HTM", "b.Html", "c.TXT", "d.SHTML"} << false << qsizetype(0);
    QTest::newRow("empty folder") << QStringList{} << false << byName << NeverStop << QStringList{}
                                  << QStringList{} << false << qsizetype(0);
    // The root is removed before the walk, so the scan reports one unreadable folder and no rows.
    QTest::newRow("vanished folder") << QStringList{"a.htm"} << true << byName << NeverStop
                                     << QStringList{} << QStringList{} << false << qsizetype(1);
    QTest::newRow("stopped before the walk")
        << QStringList{"a.htm", "b/c.htm"} << false << byName << 0 << QStringList{} << QStringList{}
        << true << qsizetype(0);
    // The root's own files come before any subfolder's, so the first row found is known.
    QTest::newRow("stopped after the first file")
        << QStringList{"a.htm", "sub/b.htm", "sub/c.htm"} << false << byName << 1
        << QStringList{"a.htm"} << QStringList{"a.htm"} << true << qsizetype(0);
}

void TestRootFolderScan::scan()
{
    QFETCH(QStringList, files);
    QFETCH(bool, vanished);
    QFETCH(FileListSort, sort);
    QFETCH(int, stopAfter);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, available);
    QFETCH(bool, stopped);
    QFETCH(qsizetype, unreadable);

    QTemporaryDir root;
    makeFiles(root.path(), files);
    if (vanished)
        QVERIFY(root.remove());

    // A zero in the table sets the stop before scanRootFolder starts.
    std::atomic_bool stop = stopAfter == 0;
    std::vector<FileRow> handedOn;
    bool allTicked = true;
    ScanControl control;
    control.stop = &stop;
    control.batchIntervalMs = 0; // every row on its own, so the stop can fall between two
    control.batch = [&](std::vector<FileRow> batch) {
        for (const FileRow& row : batch)
            allTicked = allTicked && row.ticked;
        handedOn.insert(handedOn.end(), batch.begin(), batch.end());
        // The stop is raised from inside the callback once enough rows arrived, so the walk must
        // check it between batches.
        if (stopAfter > 0 && qsizetype(handedOn.size()) >= stopAfter)
            stop = true;
    };

    const ScanResult result = scanRootFolder(root.path(), sort, control);

    QCOMPARE(names(result.list.rows()), rows);
    // A fresh scan ticks every row it finds.
    QVERIFY(std::all_of(result.list.rows().begin(), result.list.rows().end(),
                        [](const FileRow& row) { return row.ticked; }));
    QCOMPARE(result.list.sortState().column, sort.column);
    QCOMPARE(result.list.sortState().factor, sort.factor);
    QCOMPARE(result.available, available);
    QCOMPARE(result.outcome.stopped, stopped);
    QCOMPARE(result.outcome.unreadable, unreadable);
    // The file count equals the rows listed, so files hidden from the list are not counted.
    QCOMPARE(result.outcome.files, qsizetype(rows.size()));
    // What a window showed meanwhile is what the list holds, each row once.
    QCOMPARE(sorted(names(handedOn)), sorted(rows));
    QVERIFY(allTicked);
}

void TestRootFolderScan::rescanKeepsTheAuthorsWork_data()
{
    QTest::addColumn<QStringList>("previous"); // "-" marks a row the author unticked
    QTest::addColumn<FileListSort>("sort");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<FileListSort>("sortAfter");
    QTest::addColumn<qsizetype>("newFiles");
    QTest::addColumn<qsizetype>("filesGone");
    QTest::addColumn<QStringList>("availableBefore"); // for Undo to show again

    const FileListSort byName = sortBy(FileListSort::Name, false);
    // The kept rows stay in their previous order with their ticks, and gone.htm drops out. New
    // files are appended ticked, with sub\m.htm before n.txt by file name. availableBefore lists
    // the previous ticked pages, a.htm and gone.htm.
    QTest::newRow("ticks kept, new files ticked")
        << QStringList{"a.htm", "-b.htm", "-c.gif", "gone.htm"} << byName
        << QStringList{"a.htm", "b.htm", "c.gif", "n.txt", "sub/m.htm"}
        << QStringList{"a.htm", "-b.htm", "-c.gif", "sub\\m.htm", "n.txt"}
        << QStringList{"a.htm", "n.txt", "sub\\m.htm"} << byName << qsizetype(2) << qsizetype(1)
        << QStringList{"a.htm", "gone.htm"};
    const FileListSort byExtensionDown = sortBy(FileListSort::Extention, true);
    // The new c.css is appended, and the descending extension sort stays on the list.
    QTest::newRow("sort kept") << QStringList{"-a.txt", "b.htm"} << byExtensionDown
                               << QStringList{"a.txt", "b.htm", "c.css"}
                               << QStringList{"-a.txt", "b.htm", "c.css"} << QStringList{"b.htm"}
                               << byExtensionDown << qsizetype(1) << qsizetype(0)
                               << QStringList{"b.htm"};
    // The rows of a list never sorted (an opened project's) come in the order its header's mark
    // shows, ascending by name, not turned as a new root folder's would be.
    QTest::newRow("never sorted") << QStringList{"a.htm", "-c.htm", "b.htm"} << FileListSort()
                                  << QStringList{"a.htm", "b.htm", "c.htm"}
                                  << QStringList{"a.htm", "b.htm", "-c.htm"}
                                  << QStringList{"a.htm", "b.htm"}
                                  << sortBy(FileListSort::Name, false) << qsizetype(0)
                                  << qsizetype(0) << QStringList{"a.htm", "b.htm"};
    QTest::newRow("nothing changed")
        << QStringList{"a.htm", "-b.htm"} << byName << QStringList{"a.htm", "b.htm"}
        << QStringList{"a.htm", "-b.htm"} << QStringList{"a.htm"} << byName << qsizetype(0)
        << qsizetype(0) << QStringList{"a.htm"};
    // Both previous files are gone and nothing is available. The previous available list holds
    // only a.htm, since b.htm was unticked.
    QTest::newRow("every file gone")
        << QStringList{"a.htm", "-b.htm"} << byName << QStringList{} << QStringList{}
        << QStringList{} << byName << qsizetype(0) << qsizetype(2) << QStringList{"a.htm"};
}

void TestRootFolderScan::rescanKeepsTheAuthorsWork()
{
    QFETCH(QStringList, previous);
    QFETCH(FileListSort, sort);
    QFETCH(QStringList, files);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, available);
    QFETCH(FileListSort, sortAfter);

    QTemporaryDir root;
    makeFiles(root.path(), files);
    std::vector<FileRow> handedOn;
    ScanControl control;
    control.batch = [&handedOn](std::vector<FileRow> batch) {
        handedOn.insert(handedOn.end(), batch.begin(), batch.end());
    };

    // workedOn builds the previous list with the author's ticks and sort, which rescanRootFolder
    // must carry over.
    const ScanResult result = rescanRootFolder(root.path(), workedOn(previous, sort), control);

    QCOMPARE(marked(result.list.rows()), rows);
    QCOMPARE(result.available, available);
    QCOMPARE(result.list.sortState().column, sortAfter.column);
    QCOMPARE(result.list.sortState().factor, sortAfter.factor);
    QTEST(result.changes.newFiles, "newFiles");
    QTEST(result.changes.filesGone, "filesGone");
    QTEST(result.previousAvailable, "availableBefore");
    // What a window shows meanwhile comes with the same ticks.
    QCOMPARE(sorted(marked(handedOn)), sorted(rows));
}

void TestRootFolderScan::rescanChangesText_data()
{
    QTest::addColumn<qsizetype>("newFiles");
    QTest::addColumn<qsizetype>("filesGone");
    QTest::addColumn<qsizetype>("pagesGone");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << qsizetype(0) << qsizetype(0) << qsizetype(0)
                             << "No change: no file new or gone";
    // Each count of one takes the singular noun.
    QTest::newRow("one of each") << qsizetype(1) << qsizetype(1) << qsizetype(1)
                                 << "1 new file, 1 file gone, 1 page gone";
    QTest::newRow("several") << qsizetype(3) << qsizetype(2) << qsizetype(2)
                             << "3 new files, 2 files gone, 2 pages gone";
    // Counts of zero are left out of the sentence, while the all-zero case has a sentence of its
    // own.
    QTest::newRow("only new files")
        << qsizetype(12) << qsizetype(0) << qsizetype(0) << "12 new files";
    QTest::newRow("files gone, no page")
        << qsizetype(0) << qsizetype(4) << qsizetype(0) << "4 files gone";
}

void TestRootFolderScan::rescanChangesText()
{
    RescanChanges changes;
    QFETCH(qsizetype, newFiles);
    QFETCH(qsizetype, filesGone);
    QFETCH(qsizetype, pagesGone);
    changes.newFiles = newFiles;
    changes.filesGone = filesGone;
    changes.pagesGone = pagesGone;
    QTEST(changes.text(), "text");
}

QTEST_APPLESS_MAIN(TestRootFolderScan)
#include "tst_rootfolderscan.moc"
