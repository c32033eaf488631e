/*
 * Checks keepTickedPages, which takes the ticked file names, the book's page list and its start
 * index. It returns the pages that stay ticked in book order, the start index moved to match, and
 * the ticked files that are not pages. keepTickedPages fetches each row of keepTickedPages_data
 * and compares the three results field by field.
 */
#include "sources/core/TickedPages.h"

#include <QTest>

class TestTickedPages : public QObject {
    Q_OBJECT

private slots:
    void keepTickedPages_data();
    void keepTickedPages();
};

void TestTickedPages::keepTickedPages_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keptPages");
    QTest::addColumn<int>("keptStart");
    QTest::addColumn<QStringList>("available");

    // The book: c, a, d starting on a; b is available.
    const QStringList book{"c.htm", "a.htm", "d.htm"};
    // Every page stays ticked, so nothing moves; b.htm is ticked but is no page, so it alone is
    // available.
    QTest::newRow("same ticks") << QStringList{"a.htm", "b.htm", "c.htm", "d.htm"} << book << 1
                                << book << 1 << QStringList{"b.htm"};
    // Unticking a.htm, the start page, leaves no start, which shows as -1.
    QTest::newRow("start page unticked")
        << QStringList{"b.htm", "c.htm", "d.htm"} << book << 1 << QStringList{"c.htm", "d.htm"}
        << -1 << QStringList{"b.htm"};
    // Dropping c.htm from before the start shifts a.htm from index 1 to 0.
    QTest::newRow("page before the start unticked")
        << QStringList{"a.htm", "b.htm", "d.htm"} << book << 1 << QStringList{"a.htm", "d.htm"} << 0
        << QStringList{"b.htm"};
    // d.htm stood after the start, so a.htm keeps index 1.
    QTest::newRow("page after the start unticked")
        << QStringList{"a.htm", "b.htm", "c.htm"} << book << 1 << QStringList{"c.htm", "a.htm"} << 1
        << QStringList{"b.htm"};
    QTest::newRow("available page unticked")
        << QStringList{"a.htm", "c.htm", "d.htm"} << book << 1 << book << 1 << QStringList{};
    // A newly ticked file joins the available list after b.htm, in the order of the ticked list.
    QTest::newRow("page ticked anew") << QStringList{"a.htm", "b.htm", "c.htm", "d.htm", "e.htm"}
                                      << book << 1 << book << 1 << QStringList{"b.htm", "e.htm"};
    QTest::newRow("everything unticked")
        << QStringList{} << book << 1 << QStringList{} << -1 << QStringList{};
    // Kept pages follow the book's order, c before a, not the ticked order.
    QTest::newRow("no start page picked") << QStringList{"a.htm", "c.htm"} << book << -1
                                          << QStringList{"c.htm", "a.htm"} << -1 << QStringList{};
    // Index 3 is one past the three pages, so no start is kept while every page stays.
    QTest::newRow("start page past the end")
        << QStringList{"a.htm", "c.htm", "d.htm"} << book << 3 << book << -1 << QStringList{};
    QTest::newRow("empty book") << QStringList{"b\\x.htm", "A.htm", "n.txt"} << QStringList{} << -1
                                << QStringList{} << -1 << QStringList{"b\\x.htm", "A.htm", "n.txt"};
    // Names compare case by case: A.htm is dropped and a.htm counts as available.
    QTest::newRow("case tells files apart") << QStringList{"a.htm"} << QStringList{"A.htm"} << 0
                                            << QStringList{} << -1 << QStringList{"a.htm"};
}

void TestTickedPages::keepTickedPages()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, pages);
    QFETCH(int, start);
    QFETCH(QStringList, keptPages);
    QFETCH(int, keptStart);
    QFETCH(QStringList, available);

    // The leading :: calls the free function, not the test slot of the same name.
    const TickedPages after = ::keepTickedPages(ticked, pages, start);
    QCOMPARE(after.pages, keptPages);
    QCOMPARE(after.startIndex, keptStart);
    QCOMPARE(after.available, available);
}

QTEST_APPLESS_MAIN(TestTickedPages)
#include "tst_tickedpages.moc"
