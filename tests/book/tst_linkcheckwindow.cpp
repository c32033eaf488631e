/*
 * Drives the link check window with real mouse and key events on a FakeDesktop, after feeding it a
 * fixed result of four problems and one unreadable page. ShownWindow sets the window up, makes it
 * active and gives the problem list focus, so that key clicks reach it. rows() reads back the
 * visible rows in their on-screen order. The tests cover sorting by header, filtering by kind of
 * problem, closing with Escape, and copying selected rows to the clipboard by shortcut or from the
 * context menu.
 */
#include "book/ui/LinkCheckWindow.h"
#include "support/FakePlatform.h"
#include "support/FindControl.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

LinkCheckResult checked()
{
    LinkCheckResult result;
    // The problems are given unsorted, and A2.htm sits next to a.htm so that the expected orders
    // show how case is handled.
    result.problems = {{"b.htm", "x.htm", "The file does not exist."},
                       {"a.htm", "#top", "The page has no anchor \"top\"."},
                       {"a.htm", "gone.htm", "The file does not exist."},
                       {"A2.htm", "#end", "The page has no anchor \"end\"."}};
    // The left-out page is shown as a row of its own with an empty link, which is where the "c.htm
    // " rows come from.
    result.leftOut = {{"c.htm", "The file cannot be read: Permission denied."}};
    result.pagesChecked = 4;
    return result;
}

// The window as the author sees it after a check, active, its list in the keyboard's hands.
struct ShownWindow {
    FakeDesktop desktop;
    LinkCheckWindow window{desktop};
    QTreeWidget* list = findControl<QTreeWidget>(window, "Problems");

    ShownWindow()
    {
        window.showResult(checked(), QStringLiteral("/book"));
        QApplication::setActiveWindow(&window);
        // Key clicks only reach an active window, so the whole run stops here rather than letting
        // later checks fail for an unrelated reason.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the link check window did not become active");
        list->setFocus();
    }

    // The shown rows, as "page link".
    QStringList rows() const
    {
        QStringList shown;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            // Rows hidden by the filter are skipped, so the result matches what the author would
            // see.
            if (!row->isHidden())
                shown << row->text(0) + u' ' + row->text(1);
        }
        return shown;
    }

    void clickRow(int index, Qt::KeyboardModifiers modifiers = {})
    {
        // The click goes to the centre of the row's rectangle, in viewport coordinates.
        const QRect place = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
    }
};

} // namespace

class TestLinkCheckWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void headersSortTheRows_data();
    void headersSortTheRows();
    void filterShowsOneKind_data();
    void filterShowsOneKind();
    void escapeCloses();
    void copiesTheSelectedRows_data();
    void copiesTheSelectedRows();
};

void TestLinkCheckWindow::headersSortTheRows_data()
{
    QTest::addColumn<QList<int>>("clicks"); // header sections, in order
    QTest::addColumn<QStringList>("rows");
    // With no clicks, rows are ordered by page ignoring case, and a.htm's two problems keep the
    // order they were given in.
    QTest::newRow("as shown") << QList<int>{}
                              << QStringList{"a.htm #top", "a.htm gone.htm", "A2.htm #end",
                                             "b.htm x.htm", "c.htm "};
    // One click on the page header reverses that order.
    QTest::newRow("page, then back")
        << QList<int>{0}
        << QStringList{"c.htm ", "b.htm x.htm", "A2.htm #end", "a.htm #top", "a.htm gone.htm"};
    // Sorting by link puts the empty link of the unreadable page first, then "#end", "#top",
    // "gone.htm" and "x.htm".
    QTest::newRow("link") << QList<int>{1}
                          << QStringList{"c.htm ", "A2.htm #end", "a.htm #top", "a.htm gone.htm",
                                         "b.htm x.htm"};
    // A second click on the same header reverses the order, so the anchor problems come first and
    // the unreadable page comes last.
    QTest::newRow("problem, twice")
        << QList<int>{2, 2}
        << QStringList{"a.htm #top", "A2.htm #end", "b.htm x.htm", "a.htm gone.htm", "c.htm "};
}

void TestLinkCheckWindow::headersSortTheRows()
{
    QFETCH(QList<int>, clicks);
    ShownWindow shown;
    QHeaderView* header = shown.list->header();
    for (int section : clicks) {
        // Aims at the middle of the section, in the header's viewport coordinates.
        const QPoint middle(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }
    QTEST(shown.rows(), "rows");
}

void TestLinkCheckWindow::filterShowsOneKind_data()
{
    QTest::addColumn<int>("downs"); // presses of the Down key in the filter
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    // Each entry groups problems by wording, with quoted details and the text after the colon
    // shown as "…", and the number of rows in brackets. Down presses step through the entries in
    // this order.
    QTest::newRow("all") << 0 << "All problems (5)"
                         << QStringList{"a.htm #top", "a.htm gone.htm", "A2.htm #end",
                                        "b.htm x.htm", "c.htm "};
    QTest::newRow("unreadable") << 1 << "The file cannot be read: …. (1)" << QStringList{"c.htm "};
    QTest::newRow("missing") << 2 << "The file does not exist. (2)"
                             << QStringList{"a.htm gone.htm", "b.htm x.htm"};
    QTest::newRow("anchors") << 3 << "The page has no anchor \"…\". (2)"
                             << QStringList{"a.htm #top", "A2.htm #end"};
}

void TestLinkCheckWindow::filterShowsOneKind()
{
    QFETCH(int, downs);
    ShownWindow shown;
    auto* filter = findControl<QComboBox>(shown.window, "ProblemFilter");
    filter->setFocus();
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(filter, Qt::Key_Down);
    QTEST(filter->currentText(), "filter");
    QTEST(shown.rows(), "rows");
}

void TestLinkCheckWindow::escapeCloses()
{
    ShownWindow shown;
    // Escape is pressed in the list, not the window, and still hides the window.
    QTest::keyClick(shown.list, Qt::Key_Escape);
    QVERIFY(!shown.window.isVisible());
}

void TestLinkCheckWindow::copiesTheSelectedRows_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Ctrl+C") << false;
    QTest::newRow("context menu") << true;
}

void TestLinkCheckWindow::copiesTheSelectedRows()
{
    QFETCH(bool, fromMenu);
    ShownWindow shown;
    QGuiApplication::clipboard()->clear();
    // Two rows apart, the one between left out.
    shown.clickRow(1);
    shown.clickRow(3, Qt::ControlModifier);
    if (fromMenu) {
        // The menu runs a loop of its own; the click on its item comes from inside it.
        QTimer picker;
        // The timer polls until the popup exists, because the right-click blocks while the menu
        // runs its own loop.
        QObject::connect(&picker, &QTimer::timeout, [&picker] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            picker.stop();
            QAction* copy = menu->actions().value(0);
            QCOMPARE(copy->text(), QStringLiteral("Copy"));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
        });
        picker.start(10);
        const QRect place = shown.list->visualItemRect(shown.list->topLevelItem(3));
        // Through the window, as the desktop delivers it: only then does a right-click become a
        // request for the menu.
        QTest::mouseClick(shown.window.windowHandle(), Qt::RightButton, {},
                          shown.list->viewport()->mapTo(&shown.window, place.center()));
        // The timer stops only once it has found the menu and clicked, so this waits for that to
        // happen.
        QTRY_VERIFY(!picker.isActive());
    } else {
        QTest::keyClick(shown.list, Qt::Key_C, Qt::ControlModifier);
    }
    // Columns are joined with tabs and every row ends in a newline; QTRY allows for the clipboard
    // updating after a delay.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("a.htm\tgone.htm\tThe file does not exist.\n"
                                "b.htm\tx.htm\tThe file does not exist.\n"));
}

QTEST_MAIN(TestLinkCheckWindow)
#include "tst_linkcheckwindow.moc"
