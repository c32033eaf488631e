/*
 * Unit tests for PageReloadRule that need no application object. They check which changed paths
 * count for the shown page, how a burst of changes is held until writes stop, how the note names
 * the changed files, and how two folder stamps are compared to find what another program did. Most
 * cases start from shownPage(), a rule rooted at /book whose page is given with mixed separators.
 * The listing cases use a real temporary folder, because stampFolder reads the disk.
 */
#include "viewer/core/PageReloadRule.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {

// The reader shows /book/guide/intro.html, which read its style sheet and a picture.
PageReloadRule shownPage()
{
    // The page is set with backslashes while its reads use slashes, so the cases below pass only
    // if both spellings name the same file.
    PageReloadRule rule;
    rule.setRootFolder(QStringLiteral("/book"));
    rule.setPage(QStringLiteral("/book\\guide\\intro.html"));
    rule.fileRead(QStringLiteral("/book/_static/book.css"),
                  QStringLiteral("/book/guide/intro.html"));
    rule.fileRead(QStringLiteral("/book/pics/a.png"), QStringLiteral("/book/guide/intro.html"));
    // This sheet was read by a different page, so it must not count for intro.html.
    rule.fileRead(QStringLiteral("/book/other.css"), QStringLiteral("/book/index.html"));
    return rule;
}

} // namespace

class TestPageReloadRule : public QObject {
    Q_OBJECT
private slots:
    void whichChangesMatter_data();
    void whichChangesMatter();
    void changesWaitForQuiet_data();
    void changesWaitForQuiet();
    void noteNamesTheFiles_data();
    void noteNamesTheFiles();
    void listingsTellWhatChanged_data();
    void listingsTellWhatChanged();
};

void TestPageReloadRule::whichChangesMatter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matters");
    QTest::newRow("the page") << "/book/guide/intro.html" << true;
    QTest::newRow("a style sheet it read") << "/book/_static/book.css" << true;
    QTest::newRow("a picture it read") << "/book\\pics\\a.png" << true;
    QTest::newRow("another page's style sheet") << "/book/other.css" << false;
    // Files of a book's kinds in the page's folder or below it count even though the page never
    // read them. A page elsewhere in the book does not count.
    QTest::newRow("a page beside it") << "/book/guide/next.html" << true;
    QTest::newRow("a picture below its folder") << "/book/guide/img/b.svg" << true;
    QTest::newRow("a page elsewhere in the book") << "/book/index.html" << false;
    QTest::newRow("outside the book") << "/elsewhere/guide/intro.html" << false;
    // /book2 begins with the text /book, so the root test must compare whole folder names rather
    // than a string prefix.
    QTest::newRow("a folder named like the book") << "/book2/guide/intro.html" << false;
    QTest::newRow("an editor's swap file") << "/book/guide/.intro.html.swp" << false;
    QTest::newRow("a hidden folder") << "/book/guide/.git/x.html" << false;
    QTest::newRow("a backup") << "/book/guide/intro.html~" << false;
    // A name with no extension is of no book kind and is ignored even beside the page.
    QTest::newRow("a temporary file") << "/book/guide/4913" << false;
    // The project file lies beside the page but is not one of the kinds that lead to a reload.
    QTest::newRow("the project file") << "/book/guide/book.qlp" << false;
}

void TestPageReloadRule::whichChangesMatter()
{
    QFETCH(QString, path);
    QTEST(shownPage().matters(path), "matters");
}

void TestPageReloadRule::changesWaitForQuiet_data()
{
    QTest::addColumn<QList<qint64>>("changes"); // times of changes to the style sheet
    QTest::addColumn<qint64>("due");
    // A single change at 1000 is due at 1300, so the quiet time is 300 ms. Each further change
    // starts it again, so writes at 1000, 1100 and 1250 give 1250 + 300 = 1550.
    QTest::newRow("one write") << QList<qint64>{1000} << qint64(1300);
    QTest::newRow("a save in three writes") << QList<qint64>{1000, 1100, 1250} << qint64(1550);
    // Writes every 250 ms never leave 300 ms of quiet. The expected 3000 is earlier than the last
    // write plus 300 (3300), so a steady stream of writes cannot put the reload off without end.
    QTest::newRow("writing on and on")
        << QList<qint64>{1000, 1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000} << qint64(3000);
}

void TestPageReloadRule::changesWaitForQuiet()
{
    QFETCH(QList<qint64>, changes);
    QFETCH(qint64, due);
    PageReloadRule rule = shownPage();
    // -1 means that nothing is pending.
    QCOMPARE(rule.dueAt(), -1);
    for (qint64 at : changes)
        QVERIFY(rule.changed(QStringLiteral("/book/_static/book.css"), at));
    // A change to a file that does not matter returns false and leaves the due time as it was.
    QVERIFY(!rule.changed(QStringLiteral("/book/index.html"), changes.last()));
    QCOMPARE(rule.dueAt(), due);
    // One millisecond early yields nothing. At the due time the pending files are handed over once
    // and the rule returns to -1, so even a much later call finds nothing.
    QVERIFY(rule.takeDue(due - 1).isEmpty());
    QCOMPARE(rule.takeDue(due), QStringList{"/book/_static/book.css"});
    QCOMPARE(rule.dueAt(), -1);
    QVERIFY(rule.takeDue(due + 5000).isEmpty());
}

void TestPageReloadRule::noteNamesTheFiles_data()
{
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("note");
    // Names are shown relative to the root with backslashes. Two names are joined with "and"; from
    // three on, only the first is named, followed by a count of the rest.
    QTest::newRow("one") << QStringList{"/book/guide/intro.html"}
                         << "Reloaded: guide\\intro.html changed on disk";
    QTest::newRow("two") << QStringList{"/book/guide/intro.html", "/book/_static/book.css"}
                         << "Reloaded: guide\\intro.html and _static\\book.css changed on disk";
    QTest::newRow("three") << QStringList{"/book/a.css", "/book/b.css", "/book/c.css"}
                           << "Reloaded: a.css and 2 more files changed on disk";
}

void TestPageReloadRule::noteNamesTheFiles()
{
    QFETCH(QStringList, changed);
    QTEST(shownPage().note(changed), "note");
}

void TestPageReloadRule::listingsTellWhatChanged_data()
{
    QTest::addColumn<QString>("step"); // what another program does to the file
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("changed");
    // An empty step leaves the folder alone, which gives the case where nothing changed.
    QTest::newRow("nothing") << ""
                             << "" << QStringList();
    QTest::newRow("written in place") << "write"
                                      << "b.css" << QStringList{"b.css"};
    // c.png is replaced by a file of the same five bytes, so its size alone would not show the
    // change.
    QTest::newRow("renamed over, same size") << "renameOver"
                                             << "c.png" << QStringList{"c.png"};
    QTest::newRow("removed") << "remove"
                             << "a.html" << QStringList{"a.html"};
    QTest::newRow("added") << "write"
                           << "d.js" << QStringList{"d.js"};
    // Moving a.html to a.html~ is reported as a.html changing; the backup name itself is not
    // reported.
    QTest::newRow("moved aside") << "moveAside"
                                 << "a.html" << QStringList{"a.html"};
    QTest::newRow("not of a book's kind") << "write"
                                          << "notes.txt" << QStringList();
    QTest::newRow("hidden") << "write"
                            << ".a.html.swp" << QStringList();
}

void TestPageReloadRule::listingsTellWhatChanged()
{
    QFETCH(QString, step);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& content) {
        QFile out(dir.filePath(name));
        // The file is opened in append mode, so writing "more" to b.css grows it from 5 to 9 bytes
        // instead of replacing its contents.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Append));
        out.write(content);
    };
    for (const char* name : {"a.html", "b.css", "c.png", "notes.txt", ".a.html.swp"})
        write(QString::fromLatin1(name), "12345");
    const PageReloadRule::FolderStamps before = PageReloadRule::stampFolder(dir.path());
    // Only a.html, b.css and c.png of the five files are stamped: notes.txt is of no book kind and
    // the swap file is hidden.
    QCOMPARE(before.keys().size(), 3);

    const QString path = dir.filePath(file);
    if (step == "write") {
        write(file, "more");
    } else if (step == "renameOver") {
        write("new.tmp", "54321");
        QVERIFY(std::rename(qPrintable(dir.filePath("new.tmp")), qPrintable(path)) == 0);
    } else if (step == "remove") {
        QVERIFY(QFile::remove(path));
    } else if (step == "moveAside") {
        QVERIFY(QFile::rename(path, path + u'~'));
    }
    // changedBetween yields the names of files added, removed or altered between the two stamps,
    // in the order the data rows expect.
    QTEST(PageReloadRule::changedBetween(before, PageReloadRule::stampFolder(dir.path())),
          "changed");
}

QTEST_APPLESS_MAIN(TestPageReloadRule)
#include "tst_pagereloadrule.moc"
