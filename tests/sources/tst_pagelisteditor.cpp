/*
 * Drives a PageListEditor through the calls the page-list window makes and checks its State
 * snapshot after each scenario. Each test first runs the scan sequence (start, sort, rebuild,
 * finish) through scanned(), then replays short command strings through perform(), which turns
 * each string into one editor call or into a select-then-follow pair. The data-driven slots
 * compare the available list, the page list, both selections, the five button flags, the focus,
 * the start page with its key and tip, the scroll ranges and the counter text. The startPageKey
 * rows test the free function MakeStartPageKey on its own, without an editor.
 */
#include "sources/core/PageListEditor.h"

#include <QTest>

namespace {

using Focus = PageListEditor::Focus;

// An editor just after a scan that found `available` (sorted, "Add All >>" on).
void scanned(PageListEditor& editor, QStringList available)
{
    editor.startScan();
    // sortAvailable runs on the local copy before rebuildAvailable receives it. The scan-end row
    // expects c.htm, a.htm, B.htm to come out as a.htm, B.htm, c.htm, an order that ignores case.
    editor.sortAvailable(available);
    editor.rebuildAvailable(available);
    editor.finishScan();
}

// Runs commands such as "Ad", "AdAll", "Rem", "RemAll", "Up", "Down", "a:1" (the author selects
// entry 1 of the available list and clicks it), "p:0" (the same in the page list), "start:2",
// "order:c,a,b" (the pages put in that order) and "ticked:a,c" (the ticked page files change).
void perform(PageListEditor& editor, const QStringList& commands)
{
    // Commands run in order against one editor, so each sees the selections the earlier ones left.
    // An unknown command fails through QFAIL, which returns from perform and leaves the rest
    // unrun.
    for (const QString& command : commands) {
        if (command == u"Ad")
            editor.addSelected();
        else if (command == u"AdAll")
            editor.addAll();
        else if (command == u"Rem")
            editor.removeSelected();
        else if (command == u"RemAll")
            editor.removeAll();
        else if (command == u"Up")
            editor.movePageUp();
        else if (command == u"Down")
            editor.movePageDown();
        else if (command.startsWith(u"a:")) {
            // A click is two calls: the selection is set first, then the editor follows it. The
            // "click in the available list" row shows the result, with Add >> turning on. An index
            // that is not a number reads as 0 through toInt.
            editor.selectAvailable(command.mid(2).toInt());
            editor.followAvailableSelection();
        } else if (command.startsWith(u"p:")) {
            editor.selectPage(command.mid(2).toInt());
            editor.followPageSelection();
        } else if (command.startsWith(u"start:"))
            editor.chooseStartPage(command.mid(6).toInt());
        else if (command.startsWith(u"order:")) // a drag within the page list
            editor.reorderPages(command.mid(6).split(u','));
        else if (command.startsWith(u"ticked:")) // the file list's ticked page files
            editor.rebuildAvailable(command.mid(7).split(u',', Qt::SkipEmptyParts));
        else
            QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
    }
}

// "Add All >>", "Add >>", "<< Remove all", "<< Remove", the arrows: 1 for enabled.
QString buttons(const PageListEditor::State& s)
{
    QString result;
    // The list order fixes each character's position. For example, "11000" means Add All and Add
    // >> are on and the remove buttons and arrows are off.
    for (bool on : {s.adAll, s.ad, s.remAll, s.rem, s.upDown})
        result += on ? u'1' : u'0';
    return result;
}

QString focusName(Focus focus)
{
    // Indexed by the Focus value, so this needs Focus values 0 to 6 in exactly this order, with
    // unchanged at 0.
    static const char* const names[] = {"unchanged", "AdAll",     "Ad",   "RemAll",
                                        "Rem",       "available", "pages"};
    return QString::fromLatin1(names[int(focus)]);
}

} // namespace

// Qt Test runs each private slot as a test function. A slot with a _data partner runs once per row
// added there and reads its columns through QFETCH or QTEST.
class TestPageListEditor : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void startPage();
    void startPageStaysWithItsPage_data();
    void startPageStaysWithItsPage();
    void scrollRangesAndTips();
    void scanEndOffersAddAllWhenAnyIsAvailable();
    void rebuildAfterTicksChange_data();
    void rebuildAfterTicksChange();
    void startPageKey_data();
    void startPageKey();
    void reorderPages_data();
    void reorderPages();
};

void TestPageListEditor::commands_data()
{
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("expectedAvailable");
    QTest::addColumn<QStringList>("expectedPages");
    QTest::addColumn<int>("availableSelected");
    QTest::addColumn<int>("pageSelected");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("focus");

    // The list is unsorted and mixes case on purpose, so every row also checks the
    // case-insensitive sort the scan applies.
    const QStringList abc{"c.htm", "a.htm", "B.htm"};
    QTest::newRow("scan end") << abc << QStringList{} << QStringList{"a.htm", "B.htm", "c.htm"}
                              << QStringList{} << -1 << -1 << "10000"
                              << "unchanged";
    QTest::newRow("click in the available list")
        << abc << QStringList{"a:1"} << QStringList{"a.htm", "B.htm", "c.htm"} << QStringList{} << 1
        << -1 << "11000"
        << "unchanged";
    QTest::newRow("Add three times from the first entry")
        << abc << QStringList{"a:0", "Ad", "Ad", "Ad"} << QStringList{}
        << QStringList{"a.htm", "B.htm", "c.htm"} << -1 << -1 << "00111"
        << "available";
    // a:1 picks B.htm and Add >> moves it to the book. The available list shrinks to a.htm, c.htm,
    // and the selection stays at index 1, which now holds c.htm.
    QTest::newRow("Add keeps the position selected")
        << abc << QStringList{"a:1", "Ad"} << QStringList{"a.htm", "c.htm"} << QStringList{"B.htm"}
        << 1 << -1 << "11111"
        << "Ad";
    // a:2 picks c.htm, the last entry. After the Add, index 2 no longer exists, so the selection
    // goes to the first entry in view, index 0.
    QTest::newRow("Add of the last entry selects the first in view")
        << abc << QStringList{"a:2", "Ad"} << QStringList{"a.htm", "B.htm"} << QStringList{"c.htm"}
        << 0 << -1 << "11111"
        << "Ad";
    QTest::newRow("Add without a selection moves nothing")
        << abc << QStringList{"Ad"} << QStringList{"a.htm", "B.htm", "c.htm"} << QStringList{} << -1
        << -1 << "10000"
        << "unchanged";
    QTest::newRow("Add All") << abc << QStringList{"AdAll"} << QStringList{}
                             << QStringList{"a.htm", "B.htm", "c.htm"} << -1 << 0 << "00111"
                             << "RemAll";
    // After Add All, p:1 picks y.htm and Remove sends it back. The page selection falls to 0, the
    // only page left.
    QTest::newRow("Remove returns the page to its sorted place")
        << QStringList{"x.htm", "y.htm"} << QStringList{"AdAll", "p:1", "Rem"}
        << QStringList{"y.htm"} << QStringList{"x.htm"} << -1 << 0 << "11111"
        << "Rem";
    // With the book emptied, neither list keeps a selection, and the focus goes to the page list.
    QTest::newRow("Remove of the only page")
        << QStringList{"x.htm"} << QStringList{"AdAll", "p:0", "Rem"} << QStringList{"x.htm"}
        << QStringList{} << -1 << -1 << "11000"
        << "pages";
    QTest::newRow("Remove all") << abc << QStringList{"AdAll", "RemAll"}
                                << QStringList{"a.htm", "B.htm", "c.htm"} << QStringList{} << 0
                                << -1 << "11000"
                                << "AdAll";
    // Two Ups bring c.htm to the top, yet Remove all followed by Add All gives a.htm, B.htm,
    // c.htm. The order comes from the sorted available list, not from the previous page order.
    QTest::newRow("Remove all, then Add All gives the sorted order")
        << abc << QStringList{"AdAll", "p:2", "Up", "Up", "RemAll", "AdAll"} << QStringList{}
        << QStringList{"a.htm", "B.htm", "c.htm"} << -1 << 0 << "00111"
        << "RemAll";
    // Available starts as a, b, c, d. a:1 adds b.htm, then a:2 (now d.htm in a, c, d) adds d.htm.
    // p:1 picks d.htm and Remove puts it back after c.htm, not at the end.
    QTest::newRow("pages join the available list in sorted places")
        << QStringList{"b.htm", "d.htm", "a.htm", "c.htm"}
        << QStringList{"a:1", "Ad", "a:2", "Ad", "p:1", "Rem"}
        << QStringList{"a.htm", "c.htm", "d.htm"} << QStringList{"b.htm"} << 0 << 0 << "11111"
        << "Rem";
    QTest::newRow("Move page up") << abc << QStringList{"AdAll", "p:2", "Up"} << QStringList{}
                                  << QStringList{"a.htm", "c.htm", "B.htm"} << -1 << 1 << "00111"
                                  << "RemAll";
    QTest::newRow("Move page down") << abc << QStringList{"AdAll", "p:0", "Down"} << QStringList{}
                                    << QStringList{"B.htm", "a.htm", "c.htm"} << -1 << 1 << "00111"
                                    << "RemAll";
    // Neither move can happen, so the order stays and the page selection stays where the last
    // click put it, index 2.
    QTest::newRow("up on the first and down on the last change nothing")
        << abc << QStringList{"AdAll", "p:0", "Up", "p:2", "Down"} << QStringList{}
        << QStringList{"a.htm", "B.htm", "c.htm"} << -1 << 2 << "00111"
        << "RemAll";
}

void TestPageListEditor::commands()
{
    QFETCH(QStringList, available);
    QFETCH(QStringList, commands);

    PageListEditor editor;
    scanned(editor, available);
    perform(editor, commands);

    const PageListEditor::State& s = editor.state();
    QTEST(s.available, "expectedAvailable");
    QTEST(s.pages, "expectedPages");
    QTEST(s.availableSelected, "availableSelected");
    QTEST(s.pageSelected, "pageSelected");
    QTEST(buttons(s), "buttons");
    // The counter always reports the book's current page count, whatever the row did.
    QCOMPARE(editor.counterText(), QStringLiteral("Ebook pages: %1").arg(s.pages.size()));
    QFETCH(QString, focus);
    // A command that gives no focus leaves the last one standing; only the last is checked.
    if (focus != u"unchanged")
        QCOMPARE(focusName(s.focus), focus);
}

void TestPageListEditor::startPage()
{
    PageListEditor editor;
    // The sort puts 1st_page.htm before intro.htm, so start:1 picks intro.htm. The tip shows the
    // name and the key is its upper-case form.
    scanned(editor, {"intro.htm", "1st_page.htm"});
    perform(editor, {"AdAll", "start:1"});
    QCOMPARE(editor.state().startIndex, 1);
    QCOMPARE(editor.state().startTip, QStringLiteral("intro.htm"));
    QCOMPARE(editor.state().startPageKey, QStringLiteral("INTRO.HTM"));

    // Moves that cannot move keep the start page picked.
    perform(editor, {"p:0", "Up", "p:1", "Down"});
    QCOMPARE(editor.state().startIndex, 1);
}

void TestPageListEditor::startPageStaysWithItsPage_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("start"); // the start page shown afterwards, "" for none
    QTest::addColumn<QString>("key");

    // Before each: the book holds a.htm, b.htm and c.htm, b.htm is the start page, d.htm is
    // available.
    const QString b = QStringLiteral("b.htm");
    const QString B = QStringLiteral("B.HTM");
    // d.htm is the only available entry and is appended after c.htm, so the start index stays 1.
    QTest::newRow("add") << QStringList{"a:0", "Ad"}
                         << QStringList{"a.htm", "b.htm", "c.htm", "d.htm"} << b << B;
    QTest::newRow("add all") << QStringList{"AdAll"}
                             << QStringList{"a.htm", "b.htm", "c.htm", "d.htm"} << b << B;
    // Removing a.htm shifts b.htm from index 1 to 0, and the start index follows it.
    QTest::newRow("remove a page before it")
        << QStringList{"p:0", "Rem"} << QStringList{"b.htm", "c.htm"} << b << B;
    QTest::newRow("remove a page after it")
        << QStringList{"p:2", "Rem"} << QStringList{"a.htm", "b.htm"} << b << B;
    // When the start page leaves the book, the index goes negative and the key and tip become
    // empty.
    QTest::newRow("remove the start page")
        << QStringList{"p:1", "Rem"} << QStringList{"a.htm", "c.htm"} << ""
        << "";
    QTest::newRow("remove all") << QStringList{"RemAll"} << QStringList{} << ""
                                << "";
    QTest::newRow("move it up") << QStringList{"p:1", "Up"}
                                << QStringList{"b.htm", "a.htm", "c.htm"} << b << B;
    QTest::newRow("move it down") << QStringList{"p:1", "Down"}
                                  << QStringList{"a.htm", "c.htm", "b.htm"} << b << B;
    // The start page moves without being selected: the neighbour's move alone carries b.htm to
    // index 2.
    QTest::newRow("move the page below it up")
        << QStringList{"p:2", "Up"} << QStringList{"a.htm", "c.htm", "b.htm"} << b << B;
    QTest::newRow("move the page above it down")
        << QStringList{"p:0", "Down"} << QStringList{"b.htm", "a.htm", "c.htm"} << b << B;
    QTest::newRow("drag to reorder") << QStringList{"order:c.htm,a.htm,b.htm"}
                                     << QStringList{"c.htm", "a.htm", "b.htm"} << b << B;
    // A ticked list without a.htm drops it from the book as well, while b.htm stays the start
    // page.
    QTest::newRow("untick another page")
        << QStringList{"ticked:b.htm,c.htm,d.htm"} << QStringList{"b.htm", "c.htm"} << b << B;
    QTest::newRow("untick the start page")
        << QStringList{"ticked:a.htm,c.htm,d.htm"} << QStringList{"a.htm", "c.htm"} << ""
        << "";
    // Gone is gone: added back, the page is not the start page again.
    QTest::newRow("remove it and add it back")
        << QStringList{"p:1", "Rem", "a:0", "Ad"} << QStringList{"a.htm", "c.htm", "b.htm"} << ""
        << "";
}

void TestPageListEditor::startPageStaysWithItsPage()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, pages);
    QFETCH(QString, start);
    QFETCH(QString, key);

    PageListEditor editor;
    scanned(editor, {"a.htm", "b.htm", "c.htm", "d.htm"});
    // Each Add takes the first available entry, a.htm, b.htm and c.htm in turn, leaving d.htm.
    // start:1 then picks b.htm.
    perform(editor, {"a:0", "Ad", "a:0", "Ad", "a:0", "Ad", "start:1"});
    QCOMPARE(editor.state().pages.value(editor.state().startIndex), QStringLiteral("b.htm"));

    perform(editor, commands);
    const PageListEditor::State& s = editor.state();
    QCOMPARE(s.pages, pages);
    // QList::value gives an empty string for an index of -1, which is how the rows without a start
    // page match "".
    QCOMPARE(s.pages.value(s.startIndex), start);
    QCOMPARE(s.startIndex < 0, start.isEmpty());
    QCOMPARE(s.startPageKey, key);
    QCOMPARE(s.startTip, start);
    // Where reading begins follows the start page while it stays.
    if (!start.isEmpty())
        QCOMPARE(editor.readingStart(), start);
}

// The end of a Reload whose book already holds every ticked page offers nothing to add.
void TestPageListEditor::scanEndOffersAddAllWhenAnyIsAvailable()
{
    PageListEditor editor;
    scanned(editor, {"a.htm", "b.htm"});
    QVERIFY(editor.state().adAll);
    perform(editor, {"AdAll"});
    // Both ticked names are already in the book, so nothing is available and finishScan turns Add
    // All off. The next rebuild adds c.htm as available and turns it back on.
    editor.rebuildAvailable({"a.htm", "b.htm"});
    editor.finishScan();
    QVERIFY(!editor.state().adAll);
    editor.rebuildAvailable({"a.htm", "b.htm", "c.htm"});
    editor.finishScan();
    QVERIFY(editor.state().adAll);
}

void TestPageListEditor::scrollRangesAndTips()
{
    PageListEditor editor;
    scanned(editor, {"a.htm", "b.htm"});
    // With two entries available and the book empty, the available range reads 500 and the page
    // range 0. Add All swaps them.
    QCOMPARE(editor.state().availableScroll, 500);
    QCOMPARE(editor.state().pagesScroll, 0);

    // The click a move performs picks the first entry in view, here the second.
    editor.viewState().pagesTop = 1;
    perform(editor, {"AdAll"});
    QCOMPARE(editor.state().availableScroll, 0);
    QCOMPARE(editor.state().pagesScroll, 500);
    QCOMPARE(editor.state().pageSelected, 1);
    QCOMPARE(editor.state().pagesTip, QStringLiteral("b.htm"));
    QVERIFY(editor.state().availableTip.isEmpty());

    editor.viewState().pagesTop = 0;
    // Removing page 0 twice empties the book, so its range drops to 0 and its tip to empty. The
    // available range returns to 500.
    perform(editor, {"p:0", "Rem", "p:0", "Rem"});
    QCOMPARE(editor.state().pagesScroll, 0);
    QVERIFY(editor.state().pagesTip.isEmpty());
    QCOMPARE(editor.state().availableScroll, 500);
    QVERIFY(editor.state().availableTip.isEmpty()); // no click was performed on it since Add All
}

void TestPageListEditor::rebuildAfterTicksChange_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("availableSelected");

    // Before: the book holds a.htm, its start page; b.htm and c.htm are available, c.htm picked.
    QTest::newRow("start page stays") << QStringList{"a.htm", "c.htm"} << QStringList{"a.htm"}
                                      << QStringList{"c.htm"} << 0 << "A.HTM" << 0;
    // Without a.htm the book empties and the start index becomes -1. c.htm stays picked, but it
    // now sits at index 1, after b.htm.
    QTest::newRow("start page leaves") << QStringList{"b.htm", "c.htm"} << QStringList{}
                                       << QStringList{"b.htm", "c.htm"} << -1 << "" << 1;
    // The picked c.htm leaves, so no available entry stays selected.
    QTest::newRow("picked entry leaves") << QStringList{"a.htm", "b.htm"} << QStringList{"a.htm"}
                                         << QStringList{"b.htm"} << 0 << "A.HTM" << -1;
}

void TestPageListEditor::rebuildAfterTicksChange()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, available);
    QFETCH(int, startIndex);
    QFETCH(QString, key);
    QFETCH(int, availableSelected);

    PageListEditor editor;
    scanned(editor, {"a.htm", "b.htm", "c.htm"});
    // a.htm goes into the book and becomes the start page, then a:1 picks c.htm from the remaining
    // b.htm and c.htm.
    perform(editor, {"a:0", "Ad", "start:0", "a:1"});
    // The buttons are captured before the rebuild, because the rebuild must leave them exactly as
    // they were.
    const QString before = buttons(editor.state());

    editor.rebuildAvailable(ticked);
    QCOMPARE(editor.state().pages, pages);
    QCOMPARE(editor.state().available, available);
    QCOMPARE(editor.state().startIndex, startIndex);
    QCOMPARE(editor.state().startPageKey, key);
    QCOMPARE(editor.state().availableSelected, availableSelected);
    QCOMPARE(editor.counterText(), QStringLiteral("Ebook pages: %1").arg(pages.size()));
    QCOMPARE(buttons(editor.state()), before);

    // The buttons, left as they were, neither make nor lose an entry afterwards.
    perform(editor, {"Rem", "RemAll", "Up", "Down"});
    // Whatever those buttons do, the two lists together still hold as many names as were ticked.
    QCOMPARE(editor.state().pages.size() + editor.state().available.size(), ticked.size());
}

void TestPageListEditor::startPageKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    QTest::newRow("plain") << "intro.htm"
                           << "INTRO.HTM";
    QTest::newRow("in a folder") << "chapter1\\page_2.htm"
                                 << "CHAPTER1\\PAGE_2.HTM";
    // When a name starts with a digit, the key upper-cases it and also turns "_" and "." into F,
    // so 1st_page.htm gives 1STFPAGEFHTM. intro_1.htm keeps both characters.
    QTest::newRow("digit first") << "1st_page.htm"
                                 << "1STFPAGEFHTM";
    QTest::newRow("two digits first") << "01_intro.htm"
                                      << "01FINTROFHTM";
    QTest::newRow("digit later") << "intro_1.htm"
                                 << "INTRO_1.HTM";
    QTest::newRow("letters beyond a to z") << "été\\naïve.htm"
                                           << "ÉTÉ\\NAÏVE.HTM";
    // Only the part after the backslash is changed here: 2\a.b.htm gives 2\AFBFHTM.
    QTest::newRow("digit first, folder") << "2\\a.b.htm"
                                         << "2\\AFBFHTM";
}

void TestPageListEditor::startPageKey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(MakeStartPageKey(name), key);
}

void TestPageListEditor::reorderPages_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("readingStart");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("pageSelected");

    // The book after "Add All >>": a.htm, B.htm, c.htm.
    const QStringList abc{"c.htm", "a.htm", "B.htm"};
    // After Add All the book is a, B, c; start:2 picks c.htm and p:1 selects B.htm. The order
    // names only c.htm and a.htm, and the unnamed B.htm is appended. The start index (0) and the
    // selection (2) follow their pages.
    QTest::newRow("the picked start page and the selection go with their pages")
        << abc << QStringList{"AdAll", "start:2", "p:1"} << "c.htm" << QStringList{"c.htm", "a.htm"}
        << QStringList{"c.htm", "a.htm", "B.htm"} << 0 << 2;
    // p:2 Up gives a, c, B, with the start following B.htm to index 2. Dragged to B, c, a, the
    // start becomes 0 and the selected c.htm becomes 1.
    QTest::newRow("the start page stays picked through a move")
        << abc << QStringList{"AdAll", "start:1", "p:2", "Up"} << "B.htm"
        << QStringList{"B.htm", "c.htm", "a.htm"} << QStringList{"B.htm", "c.htm", "a.htm"} << 0
        << 1;
    // With no start page, reading starts at the first page, a.htm. In the drag, the unknown x.htm
    // is skipped and the second B.htm is ignored, giving B, a, then the leftover c.htm.
    QTest::newRow("without a start page, the first page")
        << abc << QStringList{"AdAll", "p:2", "Up"} << "a.htm"
        << QStringList{"x.htm", "B.htm", "a.htm", "B.htm"} << QStringList{"B.htm", "a.htm", "c.htm"}
        << -1 << 2;
    // No start page is picked, and the root's Index.HTML wins over both the first page, a.htm, and
    // sub\index.htm. The name is matched regardless of case.
    QTest::newRow("without a start page, the root's index page")
        << QStringList{"a.htm", "sub\\index.htm", "Index.HTML", "z.htm"} << QStringList{"AdAll"}
        << "Index.HTML" << QStringList{}
        << QStringList{"a.htm", "Index.HTML", "sub\\index.htm", "z.htm"} << -1 << 0;
}

void TestPageListEditor::reorderPages()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, order);
    PageListEditor editor;
    scanned(editor, files);
    perform(editor, commands);
    // The reading start is checked before the drag; the drag checks only the page order and the
    // indices.
    QTEST(editor.readingStart(), "readingStart");
    editor.reorderPages(order);
    QTEST(editor.state().pages, "pages");
    QTEST(editor.state().startIndex, "startIndex");
    QTEST(editor.state().pageSelected, "pageSelected");
}

// Generates main without creating an application object.
QTEST_APPLESS_MAIN(TestPageListEditor)
#include "tst_pagelisteditor.moc"
