/*
 * Drives whole builds through the fixture's Project, whose add writes source files under its root
 * and whose build returns a BuildResult, and checks how each failure is reported. Pages that
 * cannot be used go into leftOut with a reason, refused links go into problems, and a build that
 * gives up returns an error with an empty bookPath. The replacement cases first build a good book,
 * then rebuild with one thing broken and compare the earlier file byte for byte. Stops and
 * mid-build mishaps are raised from the progress callback, so they land while the build is under
 * way. The last two slots call writeFailureText and writeXhtml directly.
 */
#include "book/BookFixtures.h"
#include "book/core/EpubBuilder.h"
#include "book/core/HtmlDocument.h"
#include "book/core/XhtmlWriter.h"

#include <QtTest>
#include <cerrno>
#include <sys/stat.h>

using namespace bookfixtures;

// How a build ends when it cannot, or must not, write the whole book: pages left out, files from
// outside the root kept out, failures that leave an earlier book as it was, and Stop.
class TestBookFailures : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test-only locations, so nothing a build stores there
    // reaches the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void unreadablePagesAreLeftOut();
    void nothingFromOutsideTheRoot();
    void failuresLeaveTheEarlierBook_data();
    void failuresLeaveTheEarlierBook();
    void failureTexts_data();
    void failureTexts();
    void writingStopsWithinAPage();
};

// The missing page is listed first and is the start page, yet the build still succeeds with the
// one page it could read.
void TestBookFailures::unreadablePagesAreLeftOut()
{
    Project project;
    project.add({{"a.htm", "<p>a"}});
    project.input.pages = {"gone.htm", "a.htm"};
    project.input.startIndex = 0;
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Each left-out page keeps its name as it was listed, paired with the reason text.
    QCOMPARE(result.check.leftOut, (QList<LeftOutPage>{{"gone.htm", "The file does not exist."}}));
    // Only the navigation page and a.xhtml are written; the missing page gets no entry at all.
    QCOMPARE(Archive(result.bookPath).names().filter(".xhtml"),
             (QStringList{"OEBPS/nav.xhtml", "OEBPS/book/a.xhtml"}));

    project.input.pages = {"gone.htm"};
    const BuildResult none = project.build();
    // With no readable page there is nothing to write, so the build fails with this text instead
    // of making an empty book.
    QCOMPARE(none.error, QString("None of the book's pages could be read."));

    // A pipe is named as what it is, and never read: reading one would wait for ever.
    QVERIFY(::mkfifo(QFile::encodeName(project.input.root + "/pipe.htm").constData(), 0600) == 0);
    // b.htm links to the pipe, and the pipe is also ticked and listed as a page, so it is met once
    // as a page and once as a link target.
    project.add({{"b.htm", "<a href=pipe.htm>pipe</a>"}});
    project.input.tickedFiles << "pipe.htm";
    project.input.pages = {"b.htm", "pipe.htm"};
    const BuildResult pipe = project.build();
    QVERIFY2(pipe.ok(), qPrintable(pipe.error));
    QCOMPARE(pipe.check.leftOut,
             (QList<LeftOutPage>{
                 {"pipe.htm", "It is not a regular file (a device, a pipe or a socket)."}}));
    // The one problem is the link from b.htm; the pipe as a page is reported separately in
    // leftOut.
    QCOMPARE(pipe.check.problems.size(), 1);
    QVERIFY2(pipe.check.problems.first().problem.startsWith("The file is not a regular file"),
             qPrintable(pipe.check.problems.first().problem));
}

void TestBookFailures::nothingFromOutsideTheRoot()
{
    // Symbolic links and page names with ".." could lead anywhere: the book takes nothing that
    // lies outside the root folder, and says so.
    Project project;
    // These files lie in the project's folder beside the root, which is where every escaping link
    // below points.
    writeFiles(project.dir.path(), {{"outside/secret.png", png(3, 3)},
                                    {"outside/page.htm", "<p>secret page"},
                                    {"outside/style.css", "p { color: red }"}});
    project.add({{"index.htm", "<link rel=stylesheet href=passwd.css><img src=leak.png>"
                               "<img src=pics/inside.png><a href=far.htm>far</a>"},
                 {"real.png", png(1, 1)}});
    const QString root = project.input.root;
    // An absolute link that leaves the tree entirely.
    QVERIFY(QFile::link("/etc/passwd", root + "/passwd.css"));
    // A relative link that climbs out of the root; the reported target is the resolved absolute
    // path, not the link text.
    QVERIFY(QFile::link("../outside/secret.png", root + "/leak.png"));
    QVERIFY(QFile::link(project.dir.path() + "/outside/page.htm", root + "/far.htm"));
    // Same target as far.htm, but reached as a listed page rather than a linked file, so it shows
    // up in leftOut instead of problems.
    QVERIFY(QFile::link(project.dir.path() + "/outside/page.htm", root + "/listed.htm"));
    QVERIFY(QDir().mkpath(root + "/pics"));
    // This link resolves inside the root, so it is kept: links are judged by where they lead, not
    // for being links.
    QVERIFY(QFile::link("../real.png", root + "/pics/inside.png"));
    // Ticked names are given with backslashes; pics\\inside.png lands as
    // OEBPS/book/pics/inside.png, so the backslash acts as a separator.
    project.input.tickedFiles << "passwd.css"
                              << "leak.png"
                              << "far.htm"
                              << "pics\\inside.png";
    // A climb with .., a leading backslash, a . step and a drive letter are each refused by name,
    // while listed.htm is refused for its link target.
    project.input.pages = {"index.htm",    "..\\outside\\page.htm", "listed.htm",
                           "\\etc\\x.htm", "a\\.\\b.htm",           "C:\\x.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));

    // Named as the symbolic links they are, with where they lead.
    const auto outside = [](const QString& target) {
        return QString("The file is a symbolic link to \"%1\" outside the root folder.")
            .arg(target);
    };
    // Problems come in the order of the links in index.htm; pics/inside.png is absent because its
    // target lies inside the root.
    QCOMPARE(result.check.problems,
             (QList<LinkProblem>{
                 {"index.htm", "passwd.css", outside("/etc/passwd")},
                 {"index.htm", "leak.png", outside(project.dir.path() + "/outside/secret.png")},
                 {"index.htm", "far.htm", outside(project.dir.path() + "/outside/page.htm")}}));
    const QString name = "The name leads outside the root folder.";
    QCOMPARE(result.check.leftOut,
             (QList<LeftOutPage>{{"..\\outside\\page.htm", name},
                                 {"listed.htm", outside(project.dir.path() + "/outside/page.htm")},
                                 {"\\etc\\x.htm", name},
                                 {"a\\.\\b.htm", name},
                                 {"C:\\x.htm", name}}));
    // The archive holds only the index page and the picture behind the inside link: none of the
    // outside files gets in, as stylesheet, picture or page.
    const Archive archive(result.bookPath);
    QCOMPARE(
        archive.names(),
        (QStringList{"mimetype", "META-INF/container.xml", "OEBPS/package.opf", "OEBPS/nav.xhtml",
                     "OEBPS/book/index.xhtml", "OEBPS/book/pics/inside.png"}));
    // The link is followed: the entry holds the target's bytes, the 1x1 PNG.
    QCOMPARE(archive.read("OEBPS/book/pics/inside.png"), png(1, 1));
}

// The error column is a prefix; %1 becomes the output folder and %2 the book's full path before
// the comparison.
void TestBookFailures::failuresLeaveTheEarlierBook_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("error");
    QTest::newRow("output folder gone") << "gone"
                                        << "The output folder \"%1\" does not exist.";
    QTest::newRow("book is a folder") << "folder"
                                      << "\"%2\" is a folder";
    QTest::newRow("stop while reading pages") << "stop pages"
                                              << "The build was stopped";
    QTest::newRow("stop while writing") << "stop writing"
                                        << "The build was stopped";
    QTest::newRow("picture vanished") << "vanished"
                                      << "The book \"%2\" could not be written";
    QTest::newRow("output folder moved away meanwhile")
        << "moved"
        << "The output folder \"%1\" no longer exists.";
    QTest::newRow("output folder moved away while writing")
        << "moved writing"
        << "The output folder \"%1\" no longer exists.";
    QTest::newRow("no start page") << "no start"
                                   << "No start page is chosen.";
    QTest::newRow("file name with a slash") << "slash"
                                            << "The book's file name";
}

// Each row first builds a good book, then breaks one thing and builds again; the second build must
// fail without touching the first book or leaving anything beside it.
void TestBookFailures::failuresLeaveTheEarlierBook()
{
    QFETCH(QString, failure);
    QFETCH(QString, error);
    Project project;
    // The decimal text of 200,000 hashes makes this file large, so the write is long enough for
    // the progress-driven rows below to act part way through it.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(qHash(i));
    project.add({{"a.htm", "<img src=big.bin><img src=pic.png>"},
                 {"big.bin", big},
                 {"pic.png", png(2, 2)}});
    project.input.pages = {"a.htm"};
    const BuildResult earlier = project.build();
    QVERIFY2(earlier.ok(), qPrintable(earlier.error));
    const QByteArray earlierBytes = readAll(earlier.bookPath);

    BookStop stop{false};
    BookProgress progress;
    if (failure == "gone")
        project.input.outputFolder += "/missing";
    // The book's path is made into a folder before the build, so the book file cannot be written
    // there.
    if (failure == "folder")
        project.input.bookFileName = "sub";
    if (failure == "folder")
        QVERIFY(QDir().mkpath(project.input.bookPath()));
    // A stop set before the build ends it while pages are still being read.
    if (failure == "stop pages")
        stop = true;
    if (failure == "stop writing")
        progress = [&](qint64 done, qint64 total) {
            // Writing reports progress against a total of 1000, and the stop is raised once past
            // 500.
            QCOMPARE(total, 1000);
            if (done > 500)
                stop = true;
        };
    if (failure == "no start")
        project.input.startIndex = 3;
    if (failure == "slash")
        project.input.bookFileName = "a/b";
    if (failure == "vanished") {
        // Removed once the pages are read, as if another program took it away meanwhile.
        progress = [&](qint64 done, qint64 total) {
            // Fires only on the exact midpoint value, e.g. 500 of 1000, so the picture is removed
            // once, after the pages were read.
            if (done == total / 2)
                QFile::remove(project.input.absolutePath("pic.png"));
        };
    }
    const QString out = project.dir.path() + "/out";
    if (failure == "moved") {
        progress = [&](qint64 done, qint64 total) {
            if (done == total / 2)
                QDir().rename(out, out + "-moved");
        };
    }
    if (failure == "moved writing") {
        progress = [&](qint64 done, qint64) {
            // The isDir test lets the rename happen once: later calls find the folder already gone
            // and do nothing.
            if (done > 600 && QFileInfo(out).isDir())
                QVERIFY(QDir().rename(out, out + "-moved"));
        };
    }
    const BuildResult result = buildBook(project.input, stop, progress);
    // The folder is put back before checking, so the earlier book can be read at its old path.
    if (failure.startsWith("moved"))
        QVERIFY(QDir().rename(out + "-moved", out));
    QVERIFY(!result.ok());
    // A failed build reports no book path.
    QVERIFY(result.bookPath.isEmpty());
    error.replace("%1", project.input.outputFolder).replace("%2", project.input.bookPath());
    QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
    // stopped is set only for the two stop rows; every other failure is a plain error.
    QCOMPARE(result.stopped, failure.startsWith("stop"));
    // The earlier book is untouched and no temporary file is left beside it.
    QCOMPARE(readAll(earlier.bookPath), earlierBytes);
    // Hidden entries are listed too, so a dot-named temporary file would show up.
    QStringList left = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The folder made by the folder row is expected to stay; removing it from the list leaves only
    // the earlier book.
    left.removeAll("sub.epub");
    QCOMPARE(left, QStringList{"My Book.epub"});
}

// Each row pairs an errno value with the text writeFailureText must give for it; %1 is replaced by
// the folder.
void TestBookFailures::failureTexts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    const QString existing = QDir::tempPath();
    QTest::newRow("full disk") << ENOSPC << existing
                               << "The disk is full: there is no room to write \"%1/b.epub\".";
    QTest::newRow("no access") << EACCES << existing
                               << "No permission to write \"b.epub\" in the folder \"%1\".";
    QTest::newRow("read-only disk")
        << EROFS << existing << "The folder \"%1\" is on a disk that cannot be written to.";
    // The folder passed here does not exist, matching the ENOENT case.
    QTest::newRow("vanished folder") << ENOENT << existing + "/no-such-folder"
                                     << "The output folder \"%1\" no longer exists.";
    // Only the fallback text carries the detail argument.
    QTest::newRow("other") << EIO << existing
                           << "The book \"%1/b.epub\" could not be written: detail.";
}

void TestBookFailures::failureTexts()
{
    QFETCH(int, error);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QCOMPARE(writeFailureText(error, folder + "/b.epub", "detail"), text.arg(folder));
}

void TestBookFailures::writingStopsWithinAPage()
{
    // A page of many megabytes takes seconds to write: a stop ends the writing soon, not after
    // the page. Here the stop comes with the first link of 40,000.
    QByteArray html = "<body>";
    for (int i = 0; i < 40000; ++i)
        html += "<p><a href=\"p" + QByteArray::number(i) + ".htm\">link</a>";
    const HtmlDocument page = HtmlDocument::parse(html);
    std::atomic_bool stop{false};
    int rewritten = 0;
    // The stop flag is passed as a pointer and set by the very first rewrite, so writeXhtml has to
    // notice it between links.
    const XhtmlPage written = writeXhtml(
        page, "big",
        [&](const QString& address, bool) {
            ++rewritten;
            stop = true;
            return BookAddress{address};
        },
        &stop);
    // Up to 4096 rewrites are allowed before the stop takes hold, far short of the 40,000 links.
    QVERIFY2(rewritten > 0 && rewritten <= 4096, qPrintable(QString::number(rewritten)));
    // The last link never reaches the output.
    QVERIFY(!written.bytes.contains("p39999.htm"));

    stop = false;
    rewritten = 0;
    // Without a stop pointer the whole page is written and every link is rewritten exactly once.
    const XhtmlPage whole = writeXhtml(page, "big", [&](const QString& address, bool) {
        ++rewritten;
        return BookAddress{address};
    });
    QCOMPARE(rewritten, 40000);
    QVERIFY(whole.bytes.contains("p39999.htm"));
}

// No application object is created; these slots need none.
QTEST_APPLESS_MAIN(TestBookFailures)
#include "tst_bookfailures.moc"
