/*
 * Checks Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z) on the Pages tab. Each command that changes the
 * book's pages or start page, whether by button, key or drag, must be one step that Undo takes
 * back to the recorded bookState and Redo makes again. Other tests show that a newly chosen root
 * folder clears the history. They also show that each Reload is a step of its own, even on a list
 * long enough to be sorted by the worker. The last test shows that a start page removed with its
 * page comes back with it.
 */
#include "sources/DrivenEditor.h"
#include "sources/ui/PagesTab.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace {

using Editor = DrivenEditor;

void writePage(const QString& path, const QByteArray& html)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(html);
}

// a.htm, b.htm and c.htm ticked and available on the Pages tab; a.htm lists c.htm, then b.htm.
void makeBook(Editor& e)
{
    // a.htm links a fragment, c.htm, an outside address and b.htm, so Order by links gives a, c,
    // b.
    makeFiles(e.root.path(), {"b.htm", "c.htm"});
    writePage(e.root.filePath("a.htm"), R"(<a href="#top">top</a><a href="c.htm">C</a>
                                            <a href="http://example.org/">out</a><a href=b.htm>B)");
    e.fake.prompts.folderAnswers << e.root.path();
    e.clickTab(1);
    e.clickButton("HTBut");
    QTRY_VERIFY(!e.form.isBusy());
    e.clickTab(2);
}

// Drags `entry` of the list `from` with the mouse and lets it go over the row `overRow` of the list
// `to` (past its last row: below the entries), the way the author's mouse does: the press and the
// first moves start the drag, the rest reach it while it runs.
void dragEntry(Editor& e, const char* from, const QString& entry, const char* to, int overRow)
{
    auto* source = e.find<QListView>(from);
    auto* target = e.find<QListView>(to);
    // The entry's row is found by its place in the listed names.
    const QRect rect =
        source->visualRect(source->model()->index(int(e.listed(from).indexOf(entry)), 0));
    QWindow* window = e.form.windowHandle();
    const QPoint start =
        source->viewport()->mapTo(&e.form, QPoint(rect.left() + 10, rect.center().y()));
    const int rows = target->model()->rowCount();
    // Past the last row, a strip 8 px below that row's bottom stands for the empty space under the
    // entries.
    const QRect over =
        overRow < rows
            ? target->visualRect(target->model()->index(overRow, 0))
            : QRect(0, target->visualRect(target->model()->index(rows - 1, 0)).bottom() + 8, 20, 4);
    // The upper part of the row: the entry goes before it.
    const QPoint end = target->viewport()->mapTo(&e.form, QPoint(over.left() + 10, over.top() + 2));
    // Queued before the press because the drag, once begun, runs its own event loop until the
    // button is let go. The timer is served inside that loop.
    QTimer::singleShot(50, [window, end] {
        QTest::mouseMove(window, end - QPoint(0, 3));
        QTest::mouseMove(window, end);
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    });
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // Four steps of the drag distance each carry the pressed mouse past the threshold.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + QPoint(0, step * QApplication::startDragDistance()));
    // Gives the drop time to land before the checks.
    QTest::qWait(200);
}

} // namespace

class TestPageHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void undoAndRedoEachCommand_data();
    void undoAndRedoEachCommand();
    void newRootFolderForgetsTheHistory();
    void reloadOfALongListIsOneStep();
    void eachReloadIsAStepOfItsOwn();
    void theStartPageComesBackWithItsPage_data();
    void theStartPageComesBackWithItsPage();
};

// A control is a button name, StartBox, Alt with an arrow, or "drag:from:entry:to:row". pages and
// start are the state expected after it.
void TestPageHistory::undoAndRedoEachCommand_data()
{
    QTest::addColumn<bool>("addAllFirst");
    QTest::addColumn<QString>("pick"); // "list:entry" clicked before the command
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("start");

    const QString none;
    QTest::newRow("Add All >>") << false << none << "AdAll"
                                << QStringList{"a.htm", "b.htm", "c.htm"} << none;
    QTest::newRow("Add >>") << false << "FirstList:b.htm"
                            << "Ad" << QStringList{"b.htm"} << none;
    QTest::newRow("<< Remove all") << true << none << "RemAll" << QStringList{} << none;
    QTest::newRow("<< Remove") << true << "HTMLList:b.htm"
                               << "Rem" << QStringList{"a.htm", "c.htm"} << none;
    QTest::newRow("move up") << true << "HTMLList:c.htm"
                             << "UpFil" << QStringList{"a.htm", "c.htm", "b.htm"} << none;
    QTest::newRow("move down") << true << "HTMLList:a.htm"
                               << "DownFil" << QStringList{"b.htm", "a.htm", "c.htm"} << none;
    // Down on an empty start box picks the first page, a.htm.
    QTest::newRow("start page") << true << none << "StartBox"
                                << QStringList{"a.htm", "b.htm", "c.htm"} << "a.htm";
    // With no start page, no chain and no index page, ordering begins at the first page, and a's
    // links bring c and then b.
    QTest::newRow("Order by links")
        << true << none << "OrderBut" << QStringList{"a.htm", "c.htm", "b.htm"} << none;
    QTest::newRow("Alt+Up") << true << "HTMLList:c.htm"
                            << "Alt+Up" << QStringList{"a.htm", "c.htm", "b.htm"} << none;
    QTest::newRow("Alt+Down") << true << "HTMLList:a.htm"
                              << "Alt+Down" << QStringList{"b.htm", "a.htm", "c.htm"} << none;
    // c.htm dropped over the upper part of row 0 goes before a.htm.
    QTest::newRow("drag within the book") << true << none << "drag:HTMLList:c.htm:HTMLList:0"
                                          << QStringList{"c.htm", "a.htm", "b.htm"} << none;
    // With the book empty, c.htm dragged in from the available list becomes its only page.
    QTest::newRow("drag into the book")
        << false << "FirstList:c.htm"
        << "drag:FirstList:c.htm:HTMLList:0" << QStringList{"c.htm"} << none;
    QTest::newRow("drag out of the book") << true << none << "drag:HTMLList:b.htm:FirstList:0"
                                          << QStringList{"a.htm", "c.htm"} << none;
}

void TestPageHistory::undoAndRedoEachCommand()
{
    QFETCH(bool, addAllFirst);
    QFETCH(QString, pick);
    QFETCH(QString, control);
    QFETCH(QStringList, pages);
    QFETCH(QString, start);

    Editor e;
    makeBook(e);
    if (QTest::currentTestFailed())
        return;
    if (addAllFirst)
        e.clickButton("AdAll");
    if (!pick.isEmpty())
        e.clickEntry(pick.section(u':', 0, 0).toLatin1().constData(), pick.section(u':', 1));
    const QStringList before = e.bookState();

    if (control == u"StartBox") {
        e.find("StartBox")->setFocus();
        e.pressKey(Qt::Key_Down);
    } else if (control.startsWith(u"Alt+")) {
        // Waits until the page list, clicked just before, holds the focus that the Alt keys act
        // on.
        QTRY_VERIFY(e.find("HTMLList")->hasFocus());
        e.pressKey(control == u"Alt+Up" ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
    } else if (control.startsWith(u"drag:")) {
        if (QGuiApplication::platformName() == u"offscreen")
            QSKIP("The offscreen platform has no drag and drop; tst_pagehistory_wm drags.");
        const QStringList parts = control.split(u':');
        dragEntry(e, parts.at(1).toLatin1().constData(), parts.at(2),
                  parts.at(3).toLatin1().constData(), parts.at(4).toInt());
    } else {
        e.clickButton(control.toLatin1().constData());
    }
    // Only Order by links ends later; every other command passes this at once.
    QTRY_VERIFY(!e.form.findChild<PagesTab*>()->isOrdering());
    QCOMPARE(e.listed("HTMLList"), pages);
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), start);
    if (control == u"OrderBut")
        QCOMPARE(e.form.statusText(), QStringLiteral("3 of 3 pages ordered by links from a.htm, "
                                                     "the first page of the list (no start page "
                                                     "is chosen)"));

    const QStringList after = e.bookState();
    // Undo must give back exactly the state from before the command, and Redo the state right
    // after it.
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), before);
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.bookState(), after);
}

void TestPageHistory::newRootFolderForgetsTheHistory()
{
    Editor e;
    makeBook(e);
    e.clickButton("AdAll");
    e.clickButton("RemAll");
    // Scanning the same folder again counts as a new root folder, so the earlier Add All and
    // Remove all are forgotten.
    makeBook(e); // the same folder scanned anew
    const QStringList scanned = e.bookState();
    // Selecting an entry changes nothing in the book. The empty page list after Undo shows that
    // Remove all was not taken back.
    e.clickEntry("FirstList", QStringLiteral("a.htm"));
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), scanned);
    QVERIFY(e.listed("HTMLList").isEmpty());
}

// Past twenty thousand rows the window leaves sorting the available list to the worker; Undo of a
// Reload must still give the book back its pages whose files had gone, in their places.
void TestPageHistory::reloadOfALongListIsOneStep()
{
    Editor e;
    QStringList files{"a.htm", "b.htm", "c.htm"};
    // 20100 images in twenty folders plus three pages take the list past twenty thousand rows.
    for (int i = 0; i < 20100; ++i)
        files << QStringLiteral("pics%1/%2.gif").arg(i % 20).arg(i);
    makeFiles(e.root.path(), files);
    e.chooseRootFolder(e.root.path());
    e.clickTab(2);
    e.clickButton("AdAll");
    e.clickEntry("HTMLList", QStringLiteral("c.htm"));
    e.clickButton("UpFil");
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "c.htm", "b.htm"}));
    const QStringList before = e.bookState();

    QVERIFY(QFile::remove(e.root.filePath(QStringLiteral("c.htm"))));
    // c.htm is gone from disk, so the Reload drops it from the book as well.
    e.reload();
    QCOMPARE(e.form.statusText(), QStringLiteral("1 file gone, 1 page gone"));
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm"}));
    const QStringList after = e.bookState();

    e.clickTab(2);
    e.clickEntry("HTMLList", QStringLiteral("a.htm")); // the focus in the page list
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    // Undo and Redo of this Reload go through the worker, so each check waits for the form to be
    // idle.
    QTRY_VERIFY(!e.form.isBusy());
    QCOMPARE(e.bookState(), before);
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!e.form.isBusy());
    QCOMPARE(e.bookState(), after);
}

// The start page's file deleted, then a page's file renamed: two Reloads, each taken back and
// made again on its own, the start page with them.
void TestPageHistory::eachReloadIsAStepOfItsOwn()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm", "c.htm", "d.htm"});
    e.chooseRootFolder(e.root.path());
    e.clickTab(2);
    e.clickButton("AdAll");
    e.find("StartBox")->setFocus();
    // Three Downs from the empty start box pass a and b and stop on c.
    for (int i = 0; i < 3; ++i)
        e.pressKey(Qt::Key_Down);
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QStringLiteral("c.htm"));
    const QStringList opened = e.bookState();

    QVERIFY(QFile::remove(e.root.filePath(QStringLiteral("c.htm"))));
    e.reload();
    // The start page left with its file, so both the box and the stored key are emptied.
    QCOMPARE(e.form.statusText(), QStringLiteral("1 file gone, 1 page gone"));
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm", "d.htm"}));
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QString());
    QCOMPARE(e.form.settings().pages.startPageKey, QString());
    const QStringList startGone = e.bookState();

    QVERIFY(QFile::rename(e.root.filePath(QStringLiteral("b.htm")),
                          e.root.filePath(QStringLiteral("e.htm"))));
    // The rename reads as one new file, e.htm, which is left out of the book, and one file gone.
    e.reload();
    QCOMPARE(e.form.statusText(), QStringLiteral("1 new file, 1 file gone, 1 page gone"));
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "d.htm"}));
    QCOMPARE(e.listed("FirstList"), QStringList{"e.htm"});
    const QStringList renamed = e.bookState();

    e.clickRowText(QStringLiteral("a.htm")); // the focus in the file list
    // Each Undo steps back through one Reload, and the second brings c.htm back as the start page.
    // Each Redo then steps forward again.
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), startGone);
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), opened);
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QStringLiteral("c.htm"));
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.bookState(), startGone);
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.bookState(), renamed);
}

void TestPageHistory::theStartPageComesBackWithItsPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("<< Remove") << "Rem";
    QTest::newRow("<< Remove all") << "RemAll";
    QTest::newRow("its file unticked") << "untick";
}

// A start page that leaves with its page is no start page; Undo brings both back, Redo takes
// both away again.
void TestPageHistory::theStartPageComesBackWithItsPage()
{
    QFETCH(QString, how);
    Editor e;
    makeBook(e);
    if (QTest::currentTestFailed())
        return;
    e.clickButton("AdAll");
    e.find("StartBox")->setFocus();
    // Two Downs from the empty start box pick b.htm.
    e.pressKey(Qt::Key_Down);
    e.pressKey(Qt::Key_Down);
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QStringLiteral("b.htm"));
    const QStringList before = e.bookState();

    // Unticking b.htm's file on the files tab takes its page out of the book too.
    if (how == u"untick") {
        e.clickTab(1);
        e.clickCheckBox(QStringLiteral("b.htm"));
    } else {
        if (how == u"Rem")
            e.clickEntry("HTMLList", QStringLiteral("b.htm"));
        e.clickButton(how.toLatin1().constData());
    }
    QVERIFY(!e.listed("HTMLList").contains(QStringLiteral("b.htm")));
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QString());
    QCOMPARE(e.form.settings().pages.startPageKey, QString());
    const QStringList after = e.bookState();

    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.bookState(), before);
    // The stored key is upper case, B.HTM, though the box shows b.htm.
    QCOMPARE(e.form.settings().pages.startPageKey, QStringLiteral("B.HTM"));
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.bookState(), after);
}

QTEST_MAIN(TestPageHistory)
#include "tst_pagehistory.moc"
