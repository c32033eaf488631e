/*
 * Exercises the link checker and the name helpers it relies on, using real files written into
 * temporary folders. Most tests build a BookInput by hand, run checkLinks with a BookStop flag,
 * and compare what comes back: the problems, the external-link count, the left-out pages and the
 * number of pages checked. The ticked files use backslash separators, while the links inside pages
 * use forward slashes. Data-driven tests pin down BookNames::resolve, relativeAddress, the NameMap
 * that chooses names inside the book, and how BookInput joins paths. Problem texts are compared
 * only by their first four words, so the wording after those can change without breaking these
 * tests.
 */
#include "book/BookFixtures.h"
#include "book/core/BookNames.h"
#include "book/core/LinkCheck.h"

#include <QtTest>

using bookfixtures::writeFiles;

namespace {

// "page | link | first words of the problem" for each problem, in the order reported.
QStringList described(const QList<LinkProblem>& problems)
{
    QStringList lines;
    for (const LinkProblem& p : problems)
        lines << p.page + " | " + p.link + " | " + p.problem.section(u' ', 0, 3);
    return lines;
}

// Each constant is exactly four words, which is the same cut described() makes, so a constant
// serves both as a startsWith prefix in links() and as an equal line in described() output.
const QString Missing = "The file does not";
const QString Unticked = "The file is not";
const QString Outside = "The link leads outside";
const QString NoAnchor = "The page has no";
const QString Folder = "The link leads to";
const QString FullFile = "A full file address";

} // namespace

class TestLinkCheck : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so a run does not read or write the
    // user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void links_data();
    void links();
    void caseHintNamesTheFile();
    void externalAddressesAreCounted();
    void followsTickedPagesAndStyleSheets();
    void problemsSortedByPage();
    void unreadablePagesAreLeftOut();
    void stopsWhenAsked();
    void resolve_data();
    void resolve();
    void relativeAddress_data();
    void relativeAddress();
    void inputFromSettings();
    void bookNames_data();
    void bookNames();
    void paths_data();
    void paths();
};

// Each row is one link spliced into index.htm, paired with the expected four-word problem prefix.
void TestLinkCheck::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("problem"); // empty: no problem

    QTest::newRow("existing ticked picture") << "pics/a.png"
                                             << "";
    QTest::newRow("missing file") << "pics/none.png" << Missing;
    QTest::newRow("unticked file") << "pics/unticked.png" << Unticked;
    // A folder named elsewhere.htm does exist beside the root, so this row fails because the link
    // leaves the root, not because the file is missing.
    QTest::newRow("parent of the root") << "../elsewhere.htm" << Outside;
    QTest::newRow("absolute path") << "/etc/hosts" << Outside;
    // A drive-letter path counts as outside the book whatever platform the test runs on.
    QTest::newRow("drive letter") << "C:\\books\\a.htm" << Outside;
    // A file: address gets its own problem rather than being treated as outside or external.
    QTest::newRow("file address") << "file:///tmp/x.htm" << FullFile;
    // The path goes down into pics and back up again, so it lands on other.htm in the root and
    // passes.
    QTest::newRow("down and up again") << "pics/../other.htm"
                                       << "";
    // pics exists on disk, but as a folder, so linking to it is a problem of its own.
    QTest::newRow("folder") << "pics/" << Folder;
    QTest::newRow("anchor by id") << "other.htm#part2"
                                  << "";
    QTest::newRow("anchor by a name") << "other.htm#old"
                                      << "";
    QTest::newRow("missing anchor") << "other.htm#nowhere" << NoAnchor;
    // The file name UPPER.HTM only passes when written in the same case, and anchor names here
    // must match the id exactly.
    QTest::newRow("anchor names are case-sensitive") << "other.htm#PART2" << NoAnchor;
    QTest::newRow("own anchor") << "#here"
                                << "";
    QTest::newRow("own missing anchor") << "#gone" << NoAnchor;
    // A bare "#" with nothing after it asks for no anchor, so it passes.
    QTest::newRow("empty fragment") << "other.htm#"
                                    << "";
    QTest::newRow("query and fragment") << "other.htm?x=1&y=2#part2"
                                        << "";
    QTest::newRow("query on a missing file") << "none.htm?x=1" << Missing;
    // %20 is decoded to a space, which is why this link finds "my page.htm"; the next row shows
    // that a raw space also works.
    QTest::newRow("percent-encoded space") << "my%20page.htm"
                                           << "";
    QTest::newRow("space as written") << "my page.htm"
                                      << "";
    QTest::newRow("backslashes as Windows authors write them") << "pics\\a.png"
                                                               << "";
    QTest::newRow("upper-case extension") << "UPPER.HTM#top"
                                          << "";
    QTest::newRow("upper-case picture extension") << "pics/B.JPG"
                                                  << "";
    // A text page has no anchors, so any fragment on it is reported, while a plain link to the
    // same page passes.
    QTest::newRow("anchor in a text page") << "notes.txt#x" << NoAnchor;
    QTest::newRow("text page") << "notes.txt"
                               << "";
    // Neither of these addresses is checked, and, since links() expects externalLinks to be 0 for
    // every row, neither counts as external.
    QTest::newRow("javascript") << "javascript:void(0)"
                                << "";
    QTest::newRow("data address") << "data:image/png;base64,AAAA"
                                  << "";
    QTest::newRow("empty link") << ""
                                << "";
}

void TestLinkCheck::links()
{
    QFETCH(QString, link);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The root is a subfolder of the temporary folder, so something can exist just outside it for
    // the outside-link rows.
    const QString root = dir.path() + "/root";
    // The link goes straight into the href as UTF-8, and index.htm carries id=here so that the
    // own-anchor rows have a target.
    writeFiles(root, {{"index.htm", "<p id=here><a href=\"" + link.toUtf8() + "\">x</a>"},
                      {"other.htm", "<h1 id=part2>2</h1><a name=old></a>"},
                      {"my page.htm", "<p>spaced</p>"},
                      {"UPPER.HTM", "<p id=top>up</p>"},
                      {"notes.txt", "plain"},
                      {"pics/a.png", "png"},
                      {"pics/B.JPG", "jpg"},
                      {"pics/unticked.png", "png"}});
    // Made as a folder, not a file, so "../elsewhere.htm" exists on disk but outside the root.
    QVERIFY(QDir().mkpath(dir.path() + "/elsewhere.htm"));

    BookInput input;
    input.root = root;
    input.pages = {"index.htm"};
    // pics/unticked.png is written to disk but left off this list, which is what the "unticked
    // file" row relies on.
    input.tickedFiles = {"index.htm", "other.htm",   "my page.htm", "UPPER.HTM",
                         "notes.txt", "pics\\a.png", "pics\\B.JPG"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);

    QVERIFY(!result.stopped);
    QVERIFY(result.leftOut.isEmpty());
    // None of the rows counts as an external address, including javascript: and data:.
    QCOMPARE(result.externalLinks, 0);
    if (problem.isEmpty()) {
        // Going through described() means any unexpected problems are printed in the failure
        // message.
        QCOMPARE(described(result.problems), QStringList());
    } else {
        QCOMPARE(result.problems.size(), 1);
        QCOMPARE(result.problems.first().page, QString("index.htm"));
        QCOMPARE(result.problems.first().link, link);
        QVERIFY2(result.problems.first().problem.startsWith(problem),
                 qPrintable(result.problems.first().problem));
    }
}

void TestLinkCheck::caseHintNamesTheFile()
{
    QTemporaryDir dir;
    // The link asks for Photo.jpg, but the only file is photo.JPG, so the name differs only in
    // capitals.
    writeFiles(dir.path(), {{"index.htm", "<img src=\"Photo.jpg\">"}, {"photo.JPG", "x"}});
    BookInput input;
    input.root = dir.path();
    input.pages = {"index.htm"};
    input.tickedFiles = {"index.htm", "photo.JPG"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);
    QCOMPARE(result.problems.size(), 1);
    // The hint quotes the name as it is on disk, so the author can see which capitals to use.
    QVERIFY2(result.problems.first().problem.contains("\"photo.JPG\" differs only in capitals"),
             qPrintable(result.problems.first().problem));
}

void TestLinkCheck::externalAddressesAreCounted()
{
    QTemporaryDir dir;
    // Four of these addresses count as external: http, HTTPS in upper case, mailto, and the
    // protocol-relative "//" address. Only missing.htm is checked against the disk.
    writeFiles(dir.path(), {{"index.htm", "<a href=\"http://example.org/\">a</a>"
                                          "<a href=\"HTTPS://example.org/x?y#z\">b</a>"
                                          "<a href=\"mailto:me@example.org\">c</a>"
                                          "<img src=\"//cdn.example.org/p.png\">"
                                          "<a href=\"missing.htm\">d</a>"}});
    BookInput input;
    input.root = dir.path();
    input.pages = {"index.htm"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);
    QCOMPARE(result.externalLinks, 4);
    QCOMPARE(described(result.problems),
             QStringList{"index.htm | missing.htm | " + Missing.section(u' ', 0, 3)});
}

void TestLinkCheck::followsTickedPagesAndStyleSheets()
{
    // A ticked page that is not in the page list goes into the book when a page leads to it, so
    // its links count; so do the addresses in the style sheets.
    QTemporaryDir dir;
    // Attribute values are unquoted here, and the third address sits inside an inline style
    // attribute's url().
    writeFiles(dir.path(), {{"index.htm", "<link rel=stylesheet href=css/site.css>"
                                          "<a href=extra/more.htm>more</a>"
                                          "<div style=\"background:url(pics/none.gif)\"></div>"},
                            {"extra/more.htm", "<img src=../pics/gone.png><a href=../index.htm>"},
                            {"css/site.css", "/* url(commented.png) */ body { background: "
                                             "url('../pics/bg.png') } @import \"nothere.css\";"},
                            {"pics/bg.png", "x"},
                            {"unlisted.htm", "<img src=never-checked.png>"}});
    BookInput input;
    input.root = dir.path();
    input.pages = {"index.htm"};
    input.tickedFiles = {"index.htm", "extra\\more.htm", "css\\site.css", "pics\\bg.png",
                         "unlisted.htm"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);
    // Problems come out grouped by page name, with the backslash name used for pages reached by
    // link, e.g. "css\\site.css" before "extra\\more.htm" before "index.htm".
    QCOMPARE(described(result.problems),
             (QStringList{"css\\site.css | nothere.css | " + Missing.section(u' ', 0, 3),
                          "extra\\more.htm | ../pics/gone.png | " + Missing.section(u' ', 0, 3),
                          "index.htm | pics/none.gif | " + Missing.section(u' ', 0, 3)}));
    // Links were checked in three files (index.htm, more.htm and site.css), yet the count is 2.
    QCOMPARE(result.pagesChecked, 2);
}

void TestLinkCheck::problemsSortedByPage()
{
    QTemporaryDir dir;
    // No files are ticked, so x1 to x4 are all reported missing, and #y is a missing anchor on
    // b.htm.
    writeFiles(dir.path(), {{"b.htm", "<a href=x1>1</a><a href=#y>2</a><a href=x2>3</a>"},
                            {"a.htm", "<a href=x3>1</a>"},
                            {"C.htm", "<a href=x4>1</a>"}});
    BookInput input;
    input.root = dir.path();
    // Pages are listed out of order and with a capital C; the expected result a, b, C shows that
    // sorting ignores case.
    input.pages = {"b.htm", "C.htm", "a.htm"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);
    QStringList order;
    for (const LinkProblem& p : result.problems)
        order << p.page + ":" + p.link;
    // Within a page the links keep their order.
    QCOMPARE(order, (QStringList{"a.htm:x3", "b.htm:x1", "b.htm:#y", "b.htm:x2", "C.htm:x4"}));
}

void TestLinkCheck::unreadablePagesAreLeftOut()
{
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"index.htm", "<a href=gone.htm>x</a>"}});
    // folder.htm is a folder, not a file, so it cannot be read as a page.
    QVERIFY(QDir().mkpath(dir.path() + "/folder.htm"));
    BookInput input;
    input.root = dir.path();
    // gone.htm is listed but was never written.
    input.pages = {"index.htm", "gone.htm", "folder.htm"};
    BookStop stop{false};
    const LinkCheckResult result = checkLinks(input, stop);
    // Left-out pages keep the order of the page list: gone.htm before folder.htm.
    QCOMPARE(result.leftOut.size(), 2);
    QCOMPARE(result.leftOut.at(0).page, QString("gone.htm"));
    QCOMPARE(result.leftOut.at(0).reason, QString("The file does not exist."));
    QCOMPARE(result.leftOut.at(1).page, QString("folder.htm"));
    QVERIFY(result.leftOut.at(1).reason.contains("folder"));
    // Only index.htm was actually read.
    QCOMPARE(result.pagesChecked, 1);
}

void TestLinkCheck::stopsWhenAsked()
{
    QTemporaryDir dir;
    BookInput input;
    input.root = dir.path();
    // Fifty pages, each with a broken link, give plenty of work that can be cut off part way.
    for (int i = 0; i < 50; ++i) {
        const QString name = QString("p%1.htm").arg(i);
        writeFiles(dir.path(), {{name, "<a href=nowhere.htm>x</a>"}});
        input.pages << name;
    }
    BookStop stop{false};
    QList<qint64> seen;
    // Pages are read on every core; the first report of progress asks to stop.
    const LinkCheckResult result = checkLinks(input, stop, [&](qint64 done, qint64 total) {
        QCOMPARE(total, 50);
        seen << done;
        stop = true;
    });
    QVERIFY(result.stopped);
    // Every page holds a broken link, yet no problems come back, so a stopped run reports none of
    // the problems it found.
    QVERIFY(result.problems.isEmpty());
    // Only the closing report may follow the one that asked to stop; a slow machine (or the
    // address sanitizer) lets the 50 ms report come first.
    QVERIFY2(seen.size() <= 2, qPrintable(QString::number(seen.size())));
}

void TestLinkCheck::resolve_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fragment");

    using L = BookNames::Link;
    // The from name uses backslashes, and the resolved relativeName comes back with backslashes
    // too.
    QTest::newRow("sibling") << "a\\b.htm"
                             << "c.htm" << int(L::File) << "a\\c.htm"
                             << "";
    QTest::newRow("parent") << "a\\b.htm"
                            << "../c.htm" << int(L::File) << "c.htm"
                            << "";
    // Spaces around the link are trimmed before it is resolved.
    QTest::newRow("spaces around") << "b.htm"
                                   << "  c.htm  " << int(L::File) << "c.htm"
                                   << "";
    // The fragment is percent-decoded ("a%20b" becomes "a b") and split off from the target name.
    QTest::newRow("encoded fragment") << "b.htm"
                                      << "c.htm#a%20b" << int(L::File) << "c.htm"
                                      << "a b";
    // Percent escapes are read as UTF-8, so %C3%A9 becomes the single character é.
    QTest::newRow("UTF-8 escapes") << "b.htm"
                                   << "caf%C3%A9.htm" << int(L::File) << "caf\u00e9.htm"
                                   << "";
    // A link that is only a fragment resolves to the page it sits on.
    QTest::newRow("own fragment") << "a\\b.htm"
                                  << "#x" << int(L::File) << "a\\b.htm"
                                  << "x";
    QTest::newRow("protocol-relative") << "b.htm"
                                       << "//host/x" << int(L::External) << ""
                                       << "";
    QTest::newRow("ftp") << "b.htm"
                         << "ftp://host/x" << int(L::External) << ""
                         << "";
    // From a\b.htm, one "../" reaches the root and a second goes above it, so the link is Outside
    // with an empty target.
    QTest::newRow("above the root") << "a\\b.htm"
                                    << "../../c.htm" << int(L::Outside) << ""
                                    << "";
    // Schemes are matched without regard to case; javascript: resolves to None rather than
    // External.
    QTest::newRow("mixed case scheme") << "b.htm"
                                       << "JavaScript:x()" << int(L::None) << ""
                                       << "";
}

void TestLinkCheck::resolve()
{
    QFETCH(QString, from);
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, fragment);
    const BookNames::Link resolved = BookNames::resolve(from, link);
    QCOMPARE(int(resolved.kind), kind);
    QCOMPARE(resolved.relativeName, target);
    QCOMPARE(resolved.fragment, fragment);
}

// This goes the other way from resolve(): from one book name (with forward slashes) to the address
// that reaches another.
void TestLinkCheck::relativeAddress_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("address");

    QTest::newRow("same folder") << "a/b.xhtml"
                                 << "a/c.png"
                                 << "c.png";
    QTest::newRow("down") << "b.xhtml"
                          << "pics/c.png"
                          << "pics/c.png";
    // c.xhtml sits two folders deep, so it takes two "../" to reach d.xhtml at the top.
    QTest::newRow("up") << "a/b/c.xhtml"
                        << "d.xhtml"
                        << "../../d.xhtml";
    QTest::newRow("across") << "a/b.xhtml"
                            << "c/d.xhtml"
                            << "../c/d.xhtml";
    // The space, é (as UTF-8 escapes) and "#" are all encoded; "#" becomes %23 so it cannot be
    // read as a fragment.
    QTest::newRow("encoded") << "b.xhtml"
                             << "my pics/caf\u00e9 #1.png"
                             << "my%20pics/caf%C3%A9%20%231.png";
}

void TestLinkCheck::relativeAddress()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, address);
    QCOMPARE(BookNames::relativeAddress(from, to), address);
}

void TestLinkCheck::inputFromSettings()
{
    ProjectSettings settings = ProjectSettings::defaults("/out", "hello", "bye");
    settings.pages.rootFolder = "/books/garden";
    settings.pageList = {"index.htm", "notes.txt"};
    settings.pages.startPageIndex = 1;
    settings.foundFiles = {"about.htm", "index.htm", "pics\\rose.jpg", "notes.txt"};
    settings.tickedRows = {1, 2, 3, 7}; // a position past the list, as a hand-made file may hold
    settings.general.bookTitle = "Garden";
    settings.general.icon = "/icons/garden.ico";
    settings.compile.bookFileName = "Garden Book";
    settings.compile.outputFolder = "/home/me/Books";
    settings.compile.compression = Compression::Good;

    const BookInput input = BookInput::fromSettings(settings);
    QCOMPARE(input.root, QString("/books/garden"));
    QCOMPARE(input.pages, (QStringList{"index.htm", "notes.txt"}));
    QCOMPARE(input.startIndex, 1);
    // tickedRows index foundFiles: rows 1, 2 and 3 give index.htm, pics\rose.jpg and notes.txt,
    // and row 7 has no file, so it is dropped.
    QCOMPARE(input.tickedFiles, (QStringList{"index.htm", "pics\\rose.jpg", "notes.txt"}));
    QCOMPARE(input.caption, QString("Garden"));
    QCOMPARE(input.iconPath, QString("/icons/garden.ico"));
    QCOMPARE(input.bookFileName, QString("Garden Book"));
    QCOMPARE(input.outputFolder, QString("/home/me/Books"));
    QCOMPARE(input.compression, Compression::Good);
    // bookPath joins the output folder, the file name and the .epub extension.
    QCOMPARE(input.bookPath(), QString("/home/me/Books/Garden Book.epub"));
}

void TestLinkCheck::bookNames_data()
{
    QTest::addColumn<QStringList>("relative");
    QTest::addColumn<QStringList>("book"); // the names in the book, in the same order

    // Pages (htm, HTML, txt) get .xhtml, backslashes become slashes and spaces become underscores;
    // the picture keeps its name.
    QTest::newRow("pages and a picture")
        << QStringList{"a.htm", "d\\my page.HTML", "p.png", "n.txt"}
        << QStringList{"a.xhtml", "d/my_page.xhtml", "p.png", "n.xhtml"};
    // Once a.htm has taken a.xhtml, the text page keeps its whole name and adds .xhtml instead.
    QTest::newRow("page and text page of one name")
        << QStringList{"a.htm", "a.txt"} << QStringList{"a.xhtml", "a.txt.xhtml"};
    // a.htm would clash with A.xhtml if case were ignored, so it and a.HTML keep their own
    // extensions and add .xhtml.
    QTest::newRow("pages differing only in capitals")
        << QStringList{"A.htm", "a.htm", "a.HTML"}
        << QStringList{"A.xhtml", "a.htm.xhtml", "a.HTML.xhtml"};
    // "#", space and "%" all become "_", so part#1\p#q.png and part_1\p_q.png collide; the second
    // one gets "-2" before its extension.
    QTest::newRow("spaces, \"#\" and \"%\"")
        << QStringList{"part#1\\a b%c.htm", "part#1\\p#q.png", "part_1\\p_q.png"}
        << QStringList{"part_1/a_b_c.xhtml", "part_1/p_q.png", "part_1/p_q-2.png"};
    // Folders that differ only in capitals (pics and Pics) are left alone. The "-2" goes to X.png
    // and y.bmp, not to whichever comes first in the list.
    QTest::newRow("pictures differing only in capitals")
        << QStringList{"pics\\X.png", "Pics\\x.PNG", "pics\\y.bmp", "pics\\Y.png"}
        << QStringList{"pics/X-2.png", "Pics/x.PNG", "pics/y-2.png", "pics/Y.png"};
}

void TestLinkCheck::bookNames()
{
    QFETCH(QStringList, relative);
    QFETCH(QStringList, book);
    // The map is built from the whole list at once, and is then asked about each name in input
    // order.
    const BookNames::NameMap names(relative);
    QStringList chosen;
    for (const QString& name : relative)
        chosen << names.bookName(name);
    QCOMPARE(chosen, book);
    // Every chosen name must stay distinct even when case is folded.
    QSet<QString> folded;
    for (const QString& name : chosen)
        folded.insert(name.toCaseFolded());
    QCOMPARE(folded.size(), chosen.size());
}

void TestLinkCheck::paths_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("path");
    // Backslashes in the relative name become slashes under the root.
    QTest::newRow("plain") << "/books/g"
                           << "a\\b.htm"
                           << "/books/g/a/b.htm";
    QTest::newRow("trailing slash") << "/books/g/"
                                    << "b.htm"
                                    << "/books/g/b.htm";
    QTest::newRow("trailing backslash") << "/books/g\\"
                                        << "b.htm"
                                        << "/books/g/b.htm";
    QTest::newRow("file system root") << "/"
                                      << "b.htm"
                                      << "/b.htm";
    // An empty relative name gives the root itself, with its trailing slash dropped.
    QTest::newRow("the root itself") << "/books/g/"
                                     << ""
                                     << "/books/g";
}

void TestLinkCheck::paths()
{
    QFETCH(QString, root);
    QFETCH(QString, relative);
    QFETCH(QString, path);
    BookInput input;
    input.root = root;
    QCOMPARE(input.absolutePath(relative), path);
}

QTEST_APPLESS_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"
