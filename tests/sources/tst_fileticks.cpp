/*
 * Drives the editor through its widgets to check that ticking or unticking files keeps the book's
 * page list, the available list, the start page and the page count in step. makeBook builds the
 * same book for every data row. bookFollowsTheTicks then does the one action its row names, waits
 * for the form to go idle, and checks both the widgets and the saved settings against the row.
 * When the action changed the book, Ctrl+Z must bring back the exact state from before it, and
 * Ctrl+Shift+Z the state after it.
 */
#include "sources/DrivenEditor.h"
#include "sources/core/PageListEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>
#include <algorithm>

namespace {

using Editor = DrivenEditor;

// A root of five pages and a picture, with e.htm unticked; the book holds c.htm, a.htm and d.htm
// in that order, starting on a.htm, and b.htm is left available.
void makeBook(Editor& e)
{
    makeFiles(e.root.path(), {"a.htm", "b.htm", "c.htm", "d.htm", "e.htm", "pic.gif"});
    // The root is queued as the answer to the folder prompt, so the HTBut click below gets it
    // without a dialog.
    e.fake.prompts.folderAnswers << e.root.path();
    e.clickTab(1);
    e.clickButton("HTBut");
    // QTRY_VERIFY polls until the scan started by HTBut is done; ticking boxes before then would
    // act on a list that is still filling.
    QTRY_VERIFY(!e.form.isBusy());
    e.clickCheckBox("e.htm");
    QVERIFY(!e.ticked("e.htm"));

    e.clickTab(2);
    // Adding in this order sets the book's order, and each page added leaves FirstList.
    for (const QString& page : QStringList{"c.htm", "a.htm", "d.htm"}) {
        e.clickEntry("FirstList", page);
        e.clickButton("Ad");
    }
    // The combo box needs the focus so the two Down presses reach it rather than another widget.
    auto* start = e.find<QComboBox>("StartBox");
    start->setFocus();
    e.pressKey(Qt::Key_Down); // c.htm
    e.pressKey(Qt::Key_Down); // a.htm
    QCOMPARE(e.listed("HTMLList"), (QStringList{"c.htm", "a.htm", "d.htm"}));
    QCOMPARE(start->currentText(), QStringLiteral("a.htm"));
    // The saved key is the upper-cased name: "a.htm" gives "A.HTM".
    QCOMPARE(e.form.settings().pages.startPageKey, QStringLiteral("A.HTM"));
    // Only b.htm is left: e.htm is unticked and pic.gif is no page.
    QCOMPARE(e.listed("FirstList"), QStringList{"b.htm"});
    // Back on the tab with the ticked file list, where every action in the test happens.
    e.clickTab(1);
}

} // namespace

class TestFileTicks : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends standard paths to test locations, so settings are not written where the user
    // keeps theirs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void bookFollowsTheTicks_data();
    void bookFollowsTheTicks();
};

void TestFileTicks::bookFollowsTheTicks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("available");

    const QStringList book{"c.htm", "a.htm", "d.htm"};
    // Unticking the start page takes it out of the book and leaves no start page.
    QTest::newRow("box unticks the start page")
        << "box"
        << "a.htm" << QStringList{"c.htm", "d.htm"} << "" << QStringList{"b.htm"};
    // The start stays a.htm although its index drops from 1 to 0.
    QTest::newRow("box unticks a page before the start")
        << "box"
        << "c.htm" << QStringList{"a.htm", "d.htm"} << "a.htm" << QStringList{"b.htm"};
    // b.htm was the only available page, so FirstList ends empty.
    QTest::newRow("box unticks an available page") << "box"
                                                   << "b.htm" << book << "a.htm" << QStringList{};
    // A newly ticked page joins the available pages after b.htm, not the book.
    QTest::newRow("box ticks a page")
        << "box"
        << "e.htm" << book << "a.htm" << QStringList{"b.htm", "e.htm"};
    // pic.gif is no page, so neither list changes.
    QTest::newRow("box unticks a picture") << "box"
                                           << "pic.gif" << book << "a.htm" << QStringList{"b.htm"};
    // Clicking a row's text selects it and must leave its tick alone.
    QTest::newRow("click on a row's text") << "text"
                                           << "a.htm" << book << "a.htm" << QStringList{"b.htm"};
    QTest::newRow("click below the rows") << "below"
                                          << "" << book << "a.htm" << QStringList{"b.htm"};
    QTest::newRow("Space on the start page's row")
        << "space"
        << "a.htm" << QStringList{"c.htm", "d.htm"} << "" << QStringList{"b.htm"};
    QTest::newRow("Space on an unticked row")
        << "space"
        << "e.htm" << book << "a.htm" << QStringList{"b.htm", "e.htm"};
    // Select all ticks e.htm, which becomes available; the book is untouched.
    QTest::newRow("Select all") << "SelAlBut"
                                << "" << book << "a.htm" << QStringList{"b.htm", "e.htm"};
    QTest::newRow("UnSelect all") << "UnSelAlBut"
                                  << "" << QStringList{} << "" << QStringList{};
}

void TestFileTicks::bookFollowsTheTicks()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QStringList, pages);
    QFETCH(QString, start);
    QFETCH(QStringList, available);

    Editor e;
    makeBook(e);
    // QVERIFY in makeBook returns only from makeBook, so a failure there must also stop this test.
    if (QTest::currentTestFailed())
        return;
    // Kept for the undo and redo checks at the end.
    const QStringList before = e.bookState();
    if (action == u"box") {
        e.clickCheckBox(file);
    } else if (action == u"text") {
        e.clickRowText(file);
        QVERIFY(e.ticked(file));
    } else if (action == u"below") {
        QWidget* viewport = e.fileList()->viewport();
        // A point 5 pixels above the bottom edge of the viewport, which this row treats as empty
        // space below the rows.
        e.clickIn(viewport, QPoint(5, viewport->height() - 5));
    } else if (action == u"space") {
        e.clickRowText(file); // picks the row and gives the list the focus
        e.pressKey(Qt::Key_Space);
    } else {
        // Any other action is a button's object name, such as "SelAlBut".
        e.clickButton(action.toLatin1().constData());
    }
    QTRY_VERIFY(!e.form.isBusy());

    QCOMPARE(e.listed("HTMLList"), pages);
    QCOMPARE(e.listed("FirstList"), available);
    auto* startBox = e.find<QComboBox>("StartBox");
    QCOMPARE(startBox->currentText(), start);
    QCOMPARE(e.find<QLabel>("TotLab")->text(), QStringLiteral("Ebook pages: %1").arg(pages.size()));

    // What Save, Build and Test take.
    const ProjectSettings saved = e.form.settings();
    QCOMPARE(saved.pageList, pages);
    QCOMPARE(saved.availablePages, available);
    // indexOf gives -1 for an empty start, so no start page means index -1; a.htm in {c.htm,
    // a.htm, d.htm} gives 1.
    QCOMPARE(saved.pages.startPageIndex, int(pages.indexOf(start)));
    QCOMPARE(saved.pages.startPageKey, start.isEmpty() ? QString() : MakeStartPageKey(start));
    // Every ticked page is in exactly one of the two lists, and nothing else is.
    QStringList tickedPages;
    // Only .htm files are counted, so a ticked picture is ignored; sorting both sides means a page
    // in both lists, or in neither, makes the comparison fail.
    for (const int row : saved.tickedRows)
        if (saved.foundFiles.at(row).endsWith(u".htm"))
            tickedPages << saved.foundFiles.at(row);
    QStringList offered = pages + available;
    std::sort(tickedPages.begin(), tickedPages.end());
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, tickedPages);

    // Ctrl+Z takes a change of ticks back whole, the pages it took out of the book put back in
    // their place; Ctrl+Shift+Z makes it again. A click that changed nothing is no step.
    if (e.bookState() == before)
        return;
    const QStringList after = e.bookState();
    // One Ctrl+Z must undo the whole change: after a.htm is unticked, it goes back in at index 1
    // and becomes the start page again.
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), before);
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.bookState(), after);
}

QTEST_MAIN(TestFileTicks)
#include "tst_fileticks.moc"
