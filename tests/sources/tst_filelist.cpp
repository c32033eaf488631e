/*
 * Tests FileList and its rows: how a relative name with backslash folders splits into name,
 * extension and path, which files count as pages, the text comparison the sorts use, what each
 * header click does to the sort, and how added rows and ticks keep their place under a sort. Rows
 * are built from relative names and read back through relativeNameAt, row or tickedPageNames;
 * ticks go in as entry numbers beside the names and come out as row positions or page names. The
 * last test checks that rows keep the very strings they were given.
 */
#include "sources/core/FileList.h"

#include <QTest>

class TestFileList : public QObject {
    Q_OBJECT

private slots:
    void rowFromRelativeName_data();
    void rowFromRelativeName();
    void pageFiles_data();
    void pageFiles();
    void textComparison_data();
    void textComparison();
    void headerClicks();
    void addingKeepsTheSortOrder();
    void unsortedListKeepsAddOrder();
    void ticksFollowTheirEntries();
    void tickedPageNames();
    void sortsEachColumnBothWays_data();
    void sortsEachColumnBothWays();
    void namesAreTheRowsOwnTexts();
};

void TestFileList::rowFromRelativeName_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extention");
    QTest::addColumn<QString>("path");

    // Only the last dot of the file part starts the extension: "archive.tar.gz" gives name
    // "archive.tar" and extension "gz". A dot in a folder never does, a final dot stays in the
    // name with no extension, and the path keeps its trailing backslash.
    QTest::newRow("top level") << "Index.HTM"
                               << "Index"
                               << "HTM"
                               << "";
    QTest::newRow("in a folder") << "chapter1\\b.html"
                                 << "b"
                                 << "html"
                                 << "chapter1\\";
    QTest::newRow("two folders") << "a\\b\\notes.txt"
                                 << "notes"
                                 << "txt"
                                 << "a\\b\\";
    QTest::newRow("last extension only") << "archive.tar.gz"
                                         << "archive.tar"
                                         << "gz"
                                         << "";
    QTest::newRow("no dot") << "README"
                            << "README"
                            << ""
                            << "";
    QTest::newRow("dot in a folder name") << "v1.2\\readme"
                                          << "readme"
                                          << ""
                                          << "v1.2\\";
    QTest::newRow("name ending in a dot") << "odd."
                                          << "odd."
                                          << ""
                                          << "";
    QTest::newRow("folder and name ending in dots") << "a.\\b.c."
                                                    << "b.c."
                                                    << ""
                                                    << "a.\\";
}

void TestFileList::rowFromRelativeName()
{
    QFETCH(QString, relative);
    QFETCH(QString, name);
    QFETCH(QString, extention);
    QFETCH(QString, path);

    const FileRow row = FileRow::fromRelativeName(relative);
    QCOMPARE(row.name(), name);
    QCOMPARE(row.extention(), extention);
    QCOMPARE(row.path(), path);
    QVERIFY(!row.ticked);
    // Every row leads back to its own file.
    QCOMPARE(row.relativeName(), relative);
}

void TestFileList::pageFiles_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("page");

    // A page is a file whose extension, after the last backslash, is htm, html, shtml or txt in
    // any case; the whole extension must match, so "htmx" and a bare "htm" with no dot are no
    // pages.
    QTest::newRow("htm") << "index.htm" << true;
    QTest::newRow("HTML in capitals") << "a\\INDEX.HTML" << true;
    QTest::newRow("txt") << "notes.Txt" << true;
    QTest::newRow("shtml") << "x.shtml" << true;
    QTest::newRow("picture") << "img.gif" << false;
    QTest::newRow("htm only in a folder name") << "site.htm\\readme" << false;
    QTest::newRow("htmx") << "a.htmx" << false;
    QTest::newRow("no dot") << "htm" << false;
    // Only A to Z fold: a long s is no "s".
    QTest::newRow("long s") << QString::fromUtf8("x.\u017Fhtml") << false;
}

void TestFileList::pageFiles()
{
    QFETCH(QString, relative);
    QFETCH(bool, page);
    QCOMPARE(isPageFile(relative), page);
}

void TestFileList::textComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    // Only A to Z compare without case. Digits come before letters, "_" after them, a text before
    // any longer text it begins, and É (U+00C9) before é (U+00E9).
    QTest::newRow("case ignored for a to z") << "a"
                                             << "A" << 0;
    QTest::newRow("letters in order") << "apple"
                                      << "Banana" << -1;
    QTest::newRow("underscore after letters") << "_x"
                                              << "zz" << 1;
    QTest::newRow("digits before letters") << "9"
                                           << "a" << -1;
    QTest::newRow("shorter prefix first") << "page"
                                          << "page1" << -1;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    QTest::newRow("other letters keep their case") << "é"
                                                   << "É" << 1;
}

void TestFileList::textComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = compareFileTexts(a, b);
    // Only the sign is compared; the swapped call must give the opposite sign, so a sort using the
    // comparison sees one consistent order.
    QCOMPARE((result > 0) - (result < 0), sign);
    QCOMPARE((compareFileTexts(b, a) > 0) - (compareFileTexts(b, a) < 0), -sign);
}

namespace {

// The relative names of the rows in their current order, the form every test below compares.
QStringList names(const FileList& list)
{
    QStringList result;
    for (qsizetype i = 0; i < list.size(); ++i)
        result << list.relativeNameAt(i);
    return result;
}

} // namespace

void TestFileList::headerClicks()
{
    FileList list;
    // A new list already marks Name rising without having sorted; sorting the marked column flips
    // it, which is why the first scan sorts Name falling: c, b, a.
    QCOMPARE(list.sortState().markedColumn, 0);
    QVERIFY(list.sortState().markUp);

    list.sortForScan(); // the first scan after start-up: Name, descending
    list.addFileRows(
        {QStringLiteral("b.htm"), QStringLiteral("x\\a.txt"), QStringLiteral("c.gif")});
    QCOMPARE(names(list), (QStringList{"c.gif", "b.htm", "x\\a.txt"}));
    QVERIFY(!list.sortState().markUp);

    list.sortForScan(); // Reload: ascending
    QCOMPARE(names(list), (QStringList{"x\\a.txt", "b.htm", "c.gif"}));
    QVERIFY(list.sortState().markUp);
    list.sortForScan(); // and descending again
    QVERIFY(!list.sortState().markUp);

    // A column not yet marked sorts rising on its first click and flips on the next. Files at the
    // top level have an empty path and come first, so x\a.txt is last rising and first falling.
    list.sortByColumn(FileListSort::Path);
    QCOMPARE(list.sortState().markedColumn, 2);
    QVERIFY(list.sortState().markUp);
    QCOMPARE(names(list).last(), QStringLiteral("x\\a.txt"));
    list.sortByColumn(FileListSort::Path);
    QVERIFY(!list.sortState().markUp);
    QCOMPARE(names(list).first(), QStringLiteral("x\\a.txt"));

    // Rising by extension: gif, htm, txt.
    list.sortByColumn(FileListSort::Extention);
    QCOMPARE(list.sortState().markedColumn, 1);
    QVERIFY(list.sortState().markUp);
    QCOMPARE(names(list), (QStringList{"c.gif", "b.htm", "x\\a.txt"}));
}

void TestFileList::addingKeepsTheSortOrder()
{
    const QStringList existing{"one\\a.htm", "B.htm", "c.htm"};
    const QStringList added{"z.htm", "two\\A.htm", "b.gif", "three\\a.txt", "0.htm"};

    // Rows added one at a time and rows added in bulk must land in the same places.
    FileList oneByOne;
    oneByOne.sortByColumn(FileListSort::Name); // descending: Name is the column already
    oneByOne.sortByColumn(FileListSort::Name); // ascending
    // Copied after sorting, both lists start from the same rising Name sort before any row is
    // added.
    FileList inBulk = oneByOne;
    oneByOne.addFileRows(existing);
    inBulk.addFileRows(existing);
    for (const QString& name : added)
        oneByOne.addFileRow(name);
    inBulk.addFileRows(added);

    // Equal names keep the order they came in: after the rows already there.
    const QStringList expected{"0.htm", "one\\a.htm", "two\\A.htm", "three\\a.txt",
                               "B.htm", "b.gif",      "c.htm",      "z.htm"};
    QCOMPARE(names(oneByOne), expected);
    QCOMPARE(names(inBulk), expected);
}

void TestFileList::unsortedListKeepsAddOrder()
{
    // With no column sorted, rows stay in the order added, and tickedRows reports row positions in
    // that order.
    FileList list;
    list.addFileRows({QStringLiteral("z.htm"), QStringLiteral("a.htm")});
    list.addFileRow(QStringLiteral("m.htm"));
    QCOMPARE(names(list), (QStringList{"z.htm", "a.htm", "m.htm"}));
    list.setTicked(1, true);
    QCOMPARE(list.tickedRows(), QList<int>{1});
}

void TestFileList::ticksFollowTheirEntries()
{
    // Stored as entry numbers, ticks land on the rows added from those entries, whatever order
    // the sort of the moment gives the rows.
    FileList list;
    // Sorted by extension, a.gif goes first. The numbers 0, 2, 7 and -1 name entries of the list
    // given, so z.htm (entry 0) and m.txt (entry 2) are ticked and end at rows 1 and 2; 7 and -1
    // name no entry and tick nothing.
    list.sortByColumn(FileListSort::Extention);
    list.addFileRows({QStringLiteral("z.htm"), QStringLiteral("a.gif"), QStringLiteral("m.txt")},
                     {0, 2, 7, -1});
    QCOMPARE(names(list), (QStringList{"a.gif", "z.htm", "m.txt"}));
    QCOMPARE(list.tickedRows(), (QList<int>{1, 2}));
}

void TestFileList::tickedPageNames()
{
    FileList list;
    list.sortByColumn(FileListSort::Path);
    // Entries 0 to 3 are ticked and skip.htm is not. tickedPageNames leaves out pic.gif, which is
    // no page, and gives the rest in the path sort's order. Top-level a.HTML, pic.gif and skip.htm
    // take rows 0 to 2, so a\notes.txt is at row 3; indexOf gives -1 for a name not in the list.
    list.addFileRows({"b\\x.htm", "a.HTML", "pic.gif", "a\\notes.txt", "skip.htm"}, {0, 1, 2, 3});
    QCOMPARE(list.tickedPageNames(), (QStringList{"a.HTML", "a\\notes.txt", "b\\x.htm"}));
    QCOMPARE(list.indexOf("a\\notes.txt"), 3);
    QCOMPARE(list.indexOf("a\\missing.txt"), -1);
}

void TestFileList::sortsEachColumnBothWays_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");

    // Rows whose texts are equal in the sort's eyes keep the order they were added in, whichever
    // way the sort runs; texts of every length meet, so each is read to its own end only.
    const QStringList byName{"x\\Beta.htm", "alpha.TXT", "y\\b.gif", "a.b.",
                             "_u.htm",      "ALPHA1",    "é.css",    "z\\Alpha.html"};
    // "a.b." leads as "." sorts before "l"; alpha.TXT and z\Alpha.html have equal names and keep
    // their added order, and ALPHA1 follows them as a longer text they begin.
    QTest::newRow("Name ascending")
        << byName << int(FileListSort::Name) << false
        << QStringList{"a.b.",     "alpha.TXT",   "z\\Alpha.html", "ALPHA1",
                       "y\\b.gif", "x\\Beta.htm", "_u.htm",        "é.css"};
    // Falling reverses the order, yet the equal names alpha.TXT and z\Alpha.html still come in the
    // order added.
    QTest::newRow("Name descending")
        << byName << int(FileListSort::Name) << true
        << QStringList{"é.css",  "_u.htm",    "x\\Beta.htm",   "y\\b.gif",
                       "ALPHA1", "alpha.TXT", "z\\Alpha.html", "a.b."};
    // Texts compare by their UTF-16 units, as compareFileTexts does: a character beyond the
    // basic plane goes before U+FF3F, although its code point is larger.
    QTest::newRow("Name beyond the basic plane")
        << QStringList{"\uFF3F.htm", "\U0001F4D6.htm", "a.htm"} << int(FileListSort::Name) << false
        << QStringList{"a.htm", "\U0001F4D6.htm", "\uFF3F.htm"};
    // Extensions compare without case, so htm, HTM and Htm stay in their added order; c and g.
    // have no extension and come first rising, last falling.
    const QStringList byExtention{"a.htm", "b.HTML", "c", "d.HTM", "e.html", "f.h", "g.", "h.Htm"};
    QTest::newRow("Extention ascending")
        << byExtention << int(FileListSort::Extention) << false
        << QStringList{"c", "g.", "f.h", "a.htm", "d.HTM", "h.Htm", "b.HTML", "e.html"};
    QTest::newRow("Extention descending")
        << byExtention << int(FileListSort::Extention) << true
        << QStringList{"b.HTML", "e.html", "a.htm", "d.HTM", "h.Htm", "f.h", "c", "g."};
    // The backslash sorts after the letters: "ab\" comes before "a\".
    const QStringList byPath{"a\\b\\1.htm", "2.htm", "A\\3.htm", "_\\4.htm",
                             "a\\5.htm",    "ab\\6", "6.gif",    "A\\B\\7.htm"};
    QTest::newRow("Path ascending")
        << byPath << int(FileListSort::Path) << false
        << QStringList{"2.htm",    "6.gif",       "ab\\6",       "A\\3.htm",
                       "a\\5.htm", "a\\b\\1.htm", "A\\B\\7.htm", "_\\4.htm"};
    QTest::newRow("Path descending")
        << byPath << int(FileListSort::Path) << true
        << QStringList{"_\\4.htm", "a\\b\\1.htm", "A\\B\\7.htm", "A\\3.htm",
                       "a\\5.htm", "ab\\6",       "2.htm",       "6.gif"};
}

void TestFileList::sortsEachColumnBothWays()
{
    QFETCH(QStringList, added);
    QFETCH(int, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);

    FileList list;
    list.addFileRows(added); // no sort yet: the rows stay in the order given
    list.sortByColumn(column);
    // A new list marks Name already, so one click on Name sorts falling while one on another
    // column sorts rising; a second click is made only when the direction is not the one the row
    // asks for.
    if (list.sortState().descending != descending)
        list.sortByColumn(column);
    QCOMPARE(list.sortState().descending, descending);
    QCOMPARE(names(list), expected);
}

void TestFileList::namesAreTheRowsOwnTexts()
{
    // A project's names become the rows' texts, and the page names offered are those texts
    // again: a hundred thousand rows must not hold their names twice.
    const QStringList stored{"b\\x.htm", "a.HTML", "pic.gif"};
    FileList list;
    // All three entries are ticked, but pic.gif is no page, so two names come back.
    list.addFileRows(stored, {0, 1, 2});
    for (qsizetype i = 0; i < list.size(); ++i)
        QCOMPARE(list.row(i).relativeName().constData(), stored.at(i).constData());
    const QStringList pages = list.tickedPageNames();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).constData(), stored.at(0).constData());
    QCOMPARE(pages.at(1).constData(), stored.at(1).constData());
}

QTEST_APPLESS_MAIN(TestFileList)
#include "tst_filelist.moc"
