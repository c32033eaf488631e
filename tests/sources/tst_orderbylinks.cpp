/*
 * Drives the editor's Order by links button on a four-page book whose next chain begins at b.htm
 * and whose d.htm is a pipe. One test checks the window while the work runs (busy, Stop shown,
 * tabs and project buttons disabled), then the list and status text when it ends. The other stops
 * the work by Stop, Escape or Exit and expects the list and a stopped status. Both wait until the
 * global thread pool has no active thread, so no reading outlives the test.
 */
#include "sources/DrivenEditor.h"
#include "sources/ui/PagesTab.h"

#include <QStandardPaths>
#include <QThreadPool>
#include <sys/stat.h>

namespace {

using Editor = DrivenEditor;

void writePage(const QString& path, const QByteArray& html)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(html);
}

// Four pages in the book, none the start page: b.htm begins the next chain and leads to a.htm,
// a.htm to d.htm, a pipe no one writes to; c.htm nothing links.
void makeBook(Editor& e)
{
    writePage(e.root.filePath("a.htm"), R"(<link rel="next" href="d.htm"><p>A)");
    writePage(e.root.filePath("b.htm"), R"(<link rel="next" href="a.htm"><p>B)");
    writePage(e.root.filePath("c.htm"), "<p>C");
    // d.htm is a pipe, so the ordering is expected to count it as not read.
    QCOMPARE(::mkfifo(QFile::encodeName(e.root.filePath("d.htm")).constData(), 0600), 0);
    // The folder prompt is answered ahead of time. The scan that HTBut starts keeps the form busy,
    // so Add All waits until it is done.
    e.fake.prompts.folderAnswers << e.root.path();
    e.clickTab(1);
    e.clickButton("HTBut");
    QTRY_VERIFY(!e.form.isBusy());
    e.clickTab(2);
    e.clickButton("AdAll");
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm", "c.htm", "d.htm"}));
}

// A click that Qt hands to the control at once, without serving the events queued meanwhile:
// what the worker has to say comes only after it.
void clickNow(const Editor& e, const char* name)
{
    auto* control = e.find(name);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

} // namespace

class TestOrderByLinks : public QObject {
    Q_OBJECT

private slots:
    // Test mode keeps the settings away from the user's own locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void holdsTheEditorOffAndSaysWhereItBegan();
    void stopLeavesTheListAsItWas_data();
    void stopLeavesTheListAsItWas();
};

void TestOrderByLinks::holdsTheEditorOffAndSaysWhereItBegan()
{
    Editor e;
    makeBook(e);
    // Failed checks inside makeBook return only from makeBook, so the failure is caught here.
    if (QTest::currentTestFailed())
        return;
    clickNow(e, "OrderBut");
    // Checked right after clickNow, before the result's queued events are served.
    QVERIFY(e.form.isBusy());
    QVERIFY(e.find("StopBut")->isVisible());
    QVERIFY(!e.find("PageControl1")->isEnabled());
    QVERIFY(!e.find("NewPRBut")->isEnabled());
    QVERIFY(!e.find("OpenPRBut")->isEnabled());

    QTRY_VERIFY(!e.form.isBusy());
    // b begins the chain to a and d. d is placed but not read, and c follows unreached: 3 of 4,
    // with one page skipped.
    QCOMPARE(e.listed("HTMLList"), (QStringList{"b.htm", "a.htm", "d.htm", "c.htm"}));
    QCOMPARE(e.form.statusText(),
             QStringLiteral("3 of 4 pages ordered by links from b.htm, where the pages' \"next\" "
                            "links begin (no start page is chosen); the others follow in their "
                            "old order; 1 page was not read (not a regular file inside the root "
                            "folder, or too large)"));
    QVERIFY(!e.find("StopBut")->isVisible());
    QVERIFY(e.find("PageControl1")->isEnabled());
    QVERIFY(e.find("NewPRBut")->isEnabled());
    QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

void TestOrderByLinks::stopLeavesTheListAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop") << "stop";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Exit") << "exit";
}

void TestOrderByLinks::stopLeavesTheListAsItWas()
{
    QFETCH(QString, how);
    Editor e;
    makeBook(e);
    if (QTest::currentTestFailed())
        return;
    auto* pages = e.form.findChild<PagesTab*>();
    clickNow(e, "OrderBut");
    QVERIFY(pages->isOrdering());
    if (how == u"stop") {
        clickNow(e, "StopBut");
    } else if (how == u"escape") {
        // Escape goes to the focused widget, or to the form when none has focus.
        QTest::keyClick(e.form.focusWidget() ? e.form.focusWidget() : &e.form, Qt::Key_Escape);
    } else {
        // Cancel is queued for the save question, so the window stays open for the checks that
        // follow.
        e.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Cancel;
        clickNow(e, "ExitBut");
        QVERIFY(e.fake.prompts.shown.isEmpty()); // the ordering stops before the question
    }
    QTRY_VERIFY(!pages->isOrdering() && !e.form.isBusy());
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm", "c.htm", "d.htm"}));
    QCOMPARE(e.form.statusText(),
             QStringLiteral("Order by links stopped; the page list is as it was"));
    QVERIFY(!e.find("StopBut")->isVisible());
    QVERIFY(e.find("PageControl1")->isEnabled());
    // The save question appears only once the ordering has stopped.
    if (how == u"exit")
        QTRY_COMPARE(e.fake.prompts.shown,
                     QStringList{"yes/no/cancel: Would You like to save project before exit?"});
    // Nothing goes on reading behind the window.
    QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

QTEST_MAIN(TestOrderByLinks)
#include "tst_orderbylinks.moc"
