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
    list.sort();
    return list;
}

// Stands for no stop at all in the table.
constexpr int NeverStop = -1;

} // namespace

Q_DECLARE_METATYPE(FileListSort)

class TestRootFolderScan : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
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
    QTest::newRow("ordinary tree")
        << QStringList{"index.htm",   "chapter1/b.html", "chapter1/img.gif", "notes.TXT",
                       ".hidden.htm", "style/site.css",  "v2/c.shtml",       ".git/HEAD"}
        << false << byName << NeverStop
        << QStringList{"chapter1\\b.html", "v2\\c.shtml", "chapter1\\img.gif",
                       "index.htm",        "notes.TXT",   "style\\site.css"}
        << QStringList{"chapter1\\b.html", "index.htm", "notes.TXT", "v2\\c.shtml"} << false
        << qsizetype(0);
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
    QTest::newRow("which files are pages")
        << QStringList{"a.HTM",  "b.Html",    "c.TXT",   "d.SHTML",
                       "e.shtm", "f.htm.bak", "g.xhtml", "pages.htm/h.png"}
        << false << byName << NeverStop
        << QStringList{"a.HTM",  "b.Html",    "c.TXT",   "d.SHTML",
                       "e.shtm", "f.htm.bak", "g.xhtml", "pages.htm\\h.png"}
        << QStringList{"a.HTM", "b.Html", "c.TXT", "d.SHTML"} << false << qsizetype(0);
    QTest::newRow("empty folder") << QStringList{} << false << byName << NeverStop << QStringList{}
                                  << QStringList{} << false << qsizetype(0);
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
        if (stopAfter > 0 && qsizetype(handedOn.size()) >= stopAfter)
            stop = true;
    };

    const ScanResult result = scanRootFolder(root.path(), sort, control);

    QCOMPARE(names(result.list.rows()), rows);
    QVERIFY(std::all_of(result.list.rows().begin(), result.list.rows().end(),
                        [](const FileRow& row) { return row.ticked; }));
    QCOMPARE(result.list.sortState().column, sort.column);
    QCOMPARE(result.list.sortState().factor, sort.factor);
    QCOMPARE(result.available, available);
    QCOMPARE(result.outcome.stopped, stopped);
    QCOMPARE(result.outcome.unreadable, unreadable);
    QCOMPARE(result.outcome.files, qsizetype(rows.size()));
    // What a window showed meanwhile is what the list holds, each row once.
    QCOMPARE(sorted(names(handedOn)), sorted(rows));
    QVERIFY(allTicked);
}

QTEST_APPLESS_MAIN(TestRootFolderScan)
#include "tst_rootfolderscan.moc"
