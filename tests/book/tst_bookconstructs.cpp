/*
 * Builds one book from many small documentation pages and checks what the build makes of each one,
 * along with a few pure helpers tested directly. initTestCase lays every row of the constructs()
 * table into a folder of its own and builds a single book once. The constructs,
 * epubcheckAcceptsTheBook and bookWide slots then read that one stored result back through
 * Archive. The remaining data-driven slots call repairCss, validUri, repairSvg and the language
 * lookup on literal inputs, and movingOnFromThePageList builds a separate book of its own.
 */
#include "book/BookFixtures.h"
#include "book/core/BookAddresses.h"
#include "book/core/EpubBuilder.h"
#include "book/core/HtmlDocument.h"
#include "book/core/PackageDocuments.h"
#include "book/core/PageFacts.h"
#include "book/core/SourceRepairs.h"

#include <QtTest>

using namespace bookfixtures;

// Constructs of real documentation trees, each a tiny page in a folder of its own, all built into
// one book that EPUBCheck must accept; each row says what the book holds for its page.
namespace {

// One table row: the files laid into the row's folder and what the built page must and must not
// contain. The row's problem is the text the link check must report for it.
struct Construct {
    const char* name;
    // Keys are relative to the row folder. Any key ending in ".txt" is also put in the page list
    // by initTestCase.
    QMap<QString, QByteArray> files; // under the row's folder; "page.htm" is in the page list
    // Each text is searched for in the whole converted page, head included, so style rules and
    // link elements can be matched.
    QStringList holds;               // texts the converted page must hold
    // These are searched for in the body only, so a text may still appear in the head.
    QStringList lacks;               // texts it must not hold
    // A non-empty value means exactly one problem must be listed for this row's folder, and it
    // must start with this text.
    QString problem;                 // the start of a problem the link check lists; empty: none
};

// The table is a function-local static, built on first use and then shared, so row indexes stay
// stable across every slot that uses them.
const QList<Construct>& constructs()
{
    static const QList<Construct> table = {
        {"link rel=next is a link, canonical a web link",
         {{"page.htm", "<link rel=next href=next.htm><link rel=canonical "
                       "href=\"https://example.org/page.html\"><p>x"},
          {"next.htm", "<p>next"}},
         {"<link rel=\"next\" href=\"next.xhtml\"/>", "href=\"https://example.org/page.html\""},
         {},
         {}},
        {"link to a missing page becomes text",
         {{"page.htm", "<p>see <a href=gone.htm>the <b>gone</b> page</a>."}},
         {"<p>see the <b>gone</b> page.</p>"},
         {"gone.htm"},
         "The file does not exist."},
        {"missing picture becomes its alt text",
         {{"page.htm", "<p>a <img src=gone.png alt=\"lost picture\"> b"}},
         {"<p>a lost picture b</p>"},
         {"<img"},
         "The file does not exist."},
        {"link to a PDF becomes text",
         {{"page.htm", "<p><a href=manual.pdf>manual</a>"}, {"manual.pdf", "%PDF-1.4"}},
         {"<p>manual</p>"},
         {"manual.pdf"},
         "A reading system cannot open"},
        {"link to a source file leads to a text page",
         {{"page.htm", "<p><a href=example.py>code</a>"}, {"example.py", "print(1 < 2)\n"}},
         {"<a href=\"example.py.xhtml\">code</a>"},
         {},
         {}},
        {"dead fragment is dropped",
         {{"page.htm", "<p><a href=\"other.htm#nowhere\">x</a>"}, {"other.htm", "<p id=here>"}},
         {"<a href=\"other.xhtml\">x</a>"},
         {"#nowhere"},
         "The page has no anchor \"nowhere\"."},
        {"fragment found percent-decoded and as written",
         {{"page.htm", "<p><a href=\"other.htm#f%28x%29\">1</a><a href=\"other.htm#g%28\">2</a>"},
          {"other.htm", "<p id=\"f(x)\">a<p id=\"g%28\">b"}},
         {"href=\"other.xhtml#f(x)\"", "href=\"other.xhtml#g%2528\""},
         {},
         {}},
        {"ids with spaces get underscores and links follow",
         {{"page.htm", "<h2 id=\"SEE ALSO\">see</h2><a href=\"#SEE ALSO\">1</a>"
                       "<a href=\"#REPORTING%20BUGS\">2</a><p id=\"REPORTING BUGS\">"}},
         {"id=\"SEE_ALSO\"", "href=\"#SEE_ALSO\"", "href=\"#REPORTING_BUGS\""},
         {"SEE ALSO\""},
         {}},
        {"addresses are valid URIs",
         {{"page.htm", "<a href=\"https://example.org/a b>c\">web</a>"}},
         {"href=\"https://example.org/a%20b%3Ec\""},
         {},
         {}},
        {"references to ids the page lacks go",
         {{"page.htm", "<button aria-controls=\"navigation\">menu</button>"
                       "<label for=\"a b\">a</label><input id=\"a b\"><label for=gone>b</label>"
                       "<td headers=\"a\tb\">"}},
         {"<button>menu</button>", "<label for=\"a_b\">a</label>", "<label>b</label>"},
         {"aria-controls"},
         {}},
        {"author style sheets win over presentational attributes",
         {{"page.htm", "<link rel=stylesheet href=style.css><table><tr>"
                       "<td bgcolor=\"#FFFFFF\" class=\"NavBarCell1Rev\">Class</td></tr></table>"},
          {"style.css", ".NavBarCell1Rev { background-color: #00008B; color: white }"}},
         {"class=\"NavBarCell1Rev qp1\"", ".qp1{background-color:#FFFFFF}"},
         {"style="},
         {}},
        {"undeclared prefixes in attributes go",
         {{"page.htm", "<p data-role:x=1 aria-foo:bar=2 title=t>x"}},
         {"<p title=\"t\">x</p>"},
         {"data-role", "aria-foo"},
         {}},
        {"style sheets lose what browsers pass over",
         {{"page.htm", "<link rel=stylesheet href=odd.css>"
                       "<img src=drawing.svg alt=d>"},
          {"odd.css", "ol.1 { list-style-type: decimal }\n.x { font-size: normal; color: red }"},
          {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><linearGradient id=\"g\">"
                          "<stop stop-color=\"red\"/></linearGradient></svg>"}},
         {"<img src=\"drawing.svg\" alt=\"d\"/>"},
         {},
         {}},
        {"a text page of the page list is named by its relative name",
         {{"page.htm", "<p>notes follow"}, {"notes.rst.txt", "Notes\n=====\n"}},
         {},
         {},
         {}},
        {"hostile and odd addresses",
         {{"page.htm",
           "<p title=\"\x01x<y\">t</p><a href=\" other.htm\n#x \">nl</a>"
           "<link rel=\"shortcut\ticon\" href=pic.png>"
           "<img src=\"http://bad host/x.png\" alt=bad><a href=//example.org/x>web</a>"},
          {"other.htm", "<p id=x>x"},
          {"pic.png", png(1, 1)}},
         {"title=\"x&lt;y\"", "<a href=\"other.xhtml#x\">nl</a>",
          "<link rel=\"shortcut\ticon\" href=\"pic.png\"/>", "href=\"https://example.org/x\""},
         {"bad host", "pic.png.xhtml"},
         "The address is not valid"},
        {"anchors the links lead to are written",
         {{"page.htm", "<a href=\"other.htm#top\">1</a><a href=\"other.htm#gone\">2</a>"
                       "<a href=\"other.htm#idd\">3</a>"},
          {"other.htm", "<html id=top><body><img id=gone src=missing.png alt=lost>"
                        "<a name=nm id=idd>x</a>"}},
         {"href=\"other.xhtml#top\"", "href=\"other.xhtml#gone\"", "href=\"other.xhtml#idd\""},
         {},
         "The file does not exist."},
        {"drawings inside a page load and link",
         {{"page.htm",
           "<svg width=\"10\" height=\"10\"><image href=\"my pic.png\" width=\"5\" "
           "height=\"5\"/><a href=other.htm><title>to o</title><text>o</text></a></svg>"},
          {"other.htm", "<p>o"},
          {"my pic.png", png(1, 1)}},
         {"<image href=\"my_pic.png\"", "<a href=\"other.xhtml\">"},
         {},
         {}},
        {"frames lead through pages that move on",
         {{"page.htm", "<iframe src=\"stub.htm\"></iframe>"},
          {"stub.htm", "<meta http-equiv=refresh content=\"0; url=other.htm\">moved"},
          {"other.htm", "<p id=x>o"}},
         {"<iframe src=\"other.xhtml\"></iframe>"},
         {},
         {}},
        {"the author's classes keep their looks",
         {{"page.htm", "<p class=qp1>author</p><font color=red>f</font>"}},
         {"<p class=\"qp1\">author</p>", ".qpx1{color:red}"},
         {},
         {}},
        {"a page that only moves on leaves the book; links follow it",
         {{"page.htm", "<p><a href=stub.htm>to the stub</a>"},
          {"stub.htm", "<meta http-equiv=Refresh content=\"0; url=target.htm#there\">"
                       "<body><p>The node is at <a href=\"target.htm#there\">there</a>."},
          {"target.htm", "<p id=there>here"}},
         {"<a href=\"target.xhtml#there\">to the stub</a>"},
         {"stub.xhtml"},
         {}},
    };
    return table;
}

// Row folder names are padded to two digits, so row 3 gives "row03". A row's pages can then be
// picked out from the link-check results by this prefix.
QString folderOf(int row)
{
    return QStringLiteral("row%1").arg(row, 2, 10, QLatin1Char('0'));
}

} // namespace

// Most slots share one built book, so initTestCase must run first and must succeed.
class TestBookConstructs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void constructs_data();
    void constructs();
    void epubcheckAcceptsTheBook();
    void cssRepairs_data();
    void cssRepairs();
    void validUris_data();
    void validUris();
    void drawings_data();
    void drawings();
    void language_data();
    void language();
    void bookWide();
    void movingOnFromThePageList();

private:
    // The project holding every table row, built once in initTestCase.
    Project m_project;
    // The build result read by constructs, epubcheckAcceptsTheBook and bookWide: its book path and
    // its link-check problems.
    BuildResult m_result;
};

// Keeps QStandardPaths away from the real user folders, then writes all rows and builds once.
void TestBookConstructs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    const QList<Construct>& table = ::constructs();
    for (int row = 0; row < table.size(); ++row) {
        QMap<QString, QByteArray> files;
        // Each file name gets its row folder in front, so every row's "page.htm" ends up at its
        // own path.
        for (auto [name, bytes] : table.at(row).files.asKeyValueRange())
            files.insert(folderOf(row) + u'/' + name, bytes);
        m_project.add(files);
        // Page list entries use backslashes, the same form Project::add uses for ticked files.
        m_project.input.pages << folderOf(row) + "\\page.htm";
        for (const QString& name : table.at(row).files.keys()) {
            // Text files join the page list after the row's page, so the build treats them as
            // pages of their own. bookWide relies on this for "notes.rst.txt".
            if (name.endsWith(".txt"))
                m_project.input.pages << folderOf(row) + u'\\' + name;
        }
    }
    // The icon is written beside the root rather than inside it, so it is not a ticked file. It is
    // passed only through iconPath, and bookWide checks it as the cover.
    m_project.input.iconPath = m_project.dir.path() + "/icon.svg";
    writeFiles(m_project.dir.path(),
               {{"icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                             "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"}});
    m_result = m_project.build();
    // If the build fails, every later slot would be reading a missing book, so the error is shown
    // here.
    QVERIFY2(m_result.ok(), qPrintable(m_result.error));
}

// Each test row is named by its construct and carries only the index, so the slot fetches the rest
// from the shared table.
void TestBookConstructs::constructs_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < ::constructs().size(); ++row)
        QTest::newRow(::constructs().at(row).name) << row;
}

// The page is read back through libzip, as a reading system would read it. Source "page.htm"
// becomes "page.xhtml" under "OEBPS/book/".
void TestBookConstructs::constructs()
{
    QFETCH(int, row);
    const Construct& construct = ::constructs().at(row);
    const Archive archive(m_result.bookPath);
    const QString page =
        QString::fromUtf8(archive.read("OEBPS/book/" + folderOf(row) + "/page.xhtml"));
    // An empty page means the entry is missing or could not be read, and the text checks below
    // would then prove nothing.
    QVERIFY(!page.isEmpty());
    // Everything from the first "<body" onward, so the lacks checks ignore the head. For example,
    // a link element's address there does not count.
    const QString body = page.mid(page.indexOf("<body"));
    for (const QString& text : construct.holds)
        QVERIFY2(page.contains(text), qPrintable(text + "\n in \n" + page));
    // The looks of presentational markup come before the author's style sheets, which win.
    if (page.contains(".qp1{") && page.contains("<link rel=\"stylesheet\""))
        QVERIFY(page.indexOf(".qp1{") < page.indexOf("<link rel=\"stylesheet\""));
    // Lacks are checked against the body only.
    for (const QString& text : construct.lacks)
        QVERIFY2(!body.contains(text), qPrintable(text + "\n in \n" + body));

    // Gathers the problems listed for any page under this row's folder, including pages other than
    // page.htm, such as "other.htm" or "stub.htm".
    QStringList problems;
    for (const LinkProblem& p : m_result.check.problems) {
        if (p.page.startsWith(folderOf(row)))
            problems << p.problem;
    }
    // No expected problem means the row must cause none at all. Otherwise it must cause exactly
    // one, so a second problem for the same row also fails.
    if (construct.problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(construct.problem), qPrintable(problems.first()));
    }
}

// Runs the external checker on the one shared book; the Java path and jar come from build-time
// definitions.
void TestBookConstructs::epubcheckAcceptsTheBook()
{
    QProcess check;
    // Merged channels let the failure message show both the checker's errors and its normal
    // output.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QUILLORA_JAVA, {"-jar", QUILLORA_EPUBCHECK_JAR, m_result.bookPath});
    // Allows up to two minutes for the Java process to finish; a timeout fails the test.
    QVERIFY(check.waitForFinished(120000));
    const QString output = QString::fromUtf8(check.readAll());
    // Both conditions are required: a zero exit code together with the checker's "no errors or
    // warnings" line.
    QVERIFY2(check.exitCode() == 0 && output.contains("No errors or warnings detected"),
             qPrintable(output));

    // Nothing the pages only link to from the web lands in the package.
    const QByteArray opf = Archive(m_result.bookPath).read("OEBPS/package.opf");
    QVERIFY(!opf.contains("example.org"));
    QVERIFY(!opf.contains("remote-resources"));
    // The stub pages that only move on must have left the package entirely.
    QVERIFY(!opf.contains("stub.xhtml"));
}

// Results are compared after simplified(), so only the surviving text matters, not its spacing.
// For example, "ol.1 { x: y }\np { a: b }" keeps only "p { a: b }".
void TestBookConstructs::cssRepairs_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("repaired");
    QTest::newRow("class starting with a digit") << "ol.1 { x: y }\np { a: b }"
                                                 << "\np { a: b }";
    // A selector list containing one bad selector loses the whole rule, including the valid "p",
    // while the rule after it stays.
    QTest::newRow("id starting with a digit") << "#2x, p { a: b } q {}"
                                              << " q {}";
    QTest::newRow("digits in brackets and names") << "a[x='1.5'], .a1, #b2 { a: b }"
                                                  << "a[x='1.5'], .a1, #b2 { a: b }";
    // An empty selector in the list also drops the whole rule, which leaves nothing.
    QTest::newRow("empty selector") << "p, { a: b }"
                                    << "";
    QTest::newRow("font-size browsers cannot read") << ".x { font-size: normal; color: red }"
                                                    << ".x { color: red }";
    QTest::newRow("font-size as the last declaration") << ".x { color: red; font-size: normal }"
                                                       << ".x { color: red; }";
    QTest::newRow("font-sizes browsers read")
        << "p { font-size: 12px; font-size: 90%; font-size: x-large; font-size: calc(1em + 2px) }"
        << "p { font-size: 12px; font-size: 90%; font-size: x-large; font-size: calc(1em + 2px) }";
    QTest::newRow("inside @media") << "@media print { .1 { a: b } p { c: d } }"
                                   << "@media print { p { c: d } }";
    QTest::newRow("escaped digits") << ".a\\.1b, .\\31 x { a: b }"
                                    << ".a\\.1b, .\\31 x { a: b }";
    // The brace inside the quoted attribute value does not end the selector; only the font-size
    // declaration goes.
    QTest::newRow("braces in a string") << "a[title=\"{\"] { font-size: normal }"
                                        << "a[title=\"{\"] { }";
    // An unclosed comment runs to the end of the sheet and is removed with it.
    QTest::newRow("unclosed comment") << "p { a: b } /* open"
                                      << "p { a: b }";
    QTest::newRow("comments and strings") << "/* .1 { } */ p::after { content: \"}\" }"
                                          << "/* .1 { } */ p::after { content: \"}\" }";
}

void TestBookConstructs::cssRepairs()
{
    QFETCH(QString, css);
    QFETCH(QString, repaired);
    QCOMPARE(SourceRepairs::repairCss(css).simplified(), repaired.simplified());
}

// Each row pairs an address with the URI that validUri must produce.
void TestBookConstructs::validUris_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("uri");
    QTest::newRow("space and angle") << "a b>c.html"
                                     << "a%20b%3Ec.html";
    QTest::newRow("second hash") << "pic.svg#a#b"
                                 << "pic.svg#a%23b";
    // An escape that is already valid, like "%41", stays as it is. A "%" without two hex digits
    // after it becomes "%25".
    QTest::newRow("escapes kept, a lone % escaped") << "%41%zz"
                                                    << "%41%25zz";
    // Non-ASCII characters are escaped by their UTF-8 bytes, so "é" becomes "%C3%A9".
    QTest::newRow("beyond ASCII") << "caf\u00e9"
                                  << "caf%C3%A9";
    QTest::newRow("brackets in a fragment") << "x#[1]"
                                            << "x#%5B1%5D";
}

void TestBookConstructs::validUris()
{
    QFETCH(QString, address);
    QFETCH(QString, uri);
    QCOMPARE(validUri(address), uri);
}

// repairSvg changes its argument in place. Each row is compared byte for byte.
void TestBookConstructs::drawings_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QByteArray>("repaired");
    // Every stop element without an offset gets offset="0" straight after its name. An existing
    // offset="1" is left alone, and so is a newline after the name.
    QTest::newRow("stops") << QByteArray("<stop/><stop offset=\"1\"/><stop\ncolor=\"red\">")
                           << QByteArray(
                                  "<stop offset=\"0\"/><stop offset=\"1\"/><stop offset=\"0\"\n"
                                  "color=\"red\">");
    // The stray 0xE9 byte is not valid UTF-8, yet it comes through unchanged, so the repair does
    // not re-encode the text around it.
    QTest::newRow("other bytes kept") << QByteArray("<text>caf\xe9</text><stop/>")
                                      << QByteArray("<text>caf\xe9</text><stop offset=\"0\"/>");
    // A stop inside a comment or a CDATA section is not touched, and neither is an element that
    // merely starts with "stop".
    QTest::newRow("comments and character data")
        << QByteArray("<!-- <stop/> --><![CDATA[<stop/>]]><stops/>")
        << QByteArray("<!-- <stop/> --><![CDATA[<stop/>]]><stops/>");
}

void TestBookConstructs::drawings()
{
    QFETCH(QByteArray, svg);
    QFETCH(QByteArray, repaired);
    SourceRepairs::repairSvg(svg);
    QCOMPARE(svg, repaired);
}

// Each row gives a page and the book language expected from it. When no usable tag is found, the
// language is "en".
void TestBookConstructs::language_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("language");
    QTest::newRow("html lang") << QByteArray("<html lang=de><body lang=fr>x") << "de";
    QTest::newRow("xml:lang") << QByteArray("<html xml:lang=nl><body>x") << "nl";
    QTest::newRow("body lang, as Texinfo writes") << QByteArray("<html><body lang=es>x") << "es";
    // The first element carrying lang wins: here the div's "fr-FR" beats the inner p's "en".
    QTest::newRow("first element that has one")
        << QByteArray("<html><body><div lang=fr-FR><p lang=en>x") << "fr-FR";
    // Only the first entry of a Content-Language list is used.
    QTest::newRow("Content-Language")
        << QByteArray("<meta http-equiv=Content-Language content=\"pt-BR, en\"><p>x") << "pt-BR";
    QTest::newRow("underscore") << QByteArray("<html lang=en_GB>x") << "en-GB";
    QTest::newRow("not a language tag") << QByteArray("<html lang=\"english please\">x") << "en";
    QTest::newRow("none") << QByteArray("<p>x") << "en";
}

// The page is parsed, scanned for its facts, and its lang fact is mapped to the book language.
void TestBookConstructs::language()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, language);
    QCOMPARE(PackageDocuments::bookLanguage(scanPage(HtmlDocument::parse(page)).lang), language);
}

// Checks whole-book results that belong to no single row.
void TestBookConstructs::bookWide()
{
    const Archive archive(m_result.bookPath);
    // An SVG icon is the cover as it is.
    const QByteArray opf = archive.read("OEBPS/package.opf");
    QVERIFY(opf.contains("href=\"cover.svg\" media-type=\"image/svg+xml\" "
                         "properties=\"cover-image\""));
    QVERIFY(archive.read("OEBPS/cover.svg").contains("<rect"));
    // A text page's entry in the table of contents is its relative name.
    const QByteArray nav = archive.read("OEBPS/nav.xhtml");
    // Finds the index of the row with the text page. If no row had one, the index would equal the
    // table size and the check below would fail.
    const int row =
        int(std::find_if(::constructs().cbegin(), ::constructs().cend(),
                         [](const Construct& c) { return c.files.contains("notes.rst.txt"); }) -
            ::constructs().cbegin());
    // A text page's table-of-contents entry is its path relative to the root, folder included.
    QVERIFY2(nav.contains(">" + folderOf(row).toUtf8() + "/notes.rst.txt</a>"), nav.constData());
    // The pages that only move on are in neither the reading order nor the contents.
    QVERIFY(!nav.contains("stub"));
}

// Uses a separate project because it needs a page list whose only entry is a stub.
void TestBookConstructs::movingOnFromThePageList()
{
    // A page of the page list that only moves on gives its place to the page it leads to.
    Project project;
    // The target is not ticked by itself being in the page list. It reaches the book only because
    // the stub leads to it.
    project.add({{"stub.htm", "<meta http-equiv=refresh content=\"0; url=target.htm\">moved"},
                 {"target.htm", "<title>Target</title><p>here"}});
    project.input.pages = {"stub.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(result.bookPath);
    const QByteArray opf = archive.read("OEBPS/package.opf");
    // The reading order holds exactly one itemref, and that itemref has no linear value, so the
    // target took the stub's place rather than being added beside it.
    QCOMPARE(xmlValues(opf, "itemref", "linear"), QStringList{""});
    QVERIFY(archive.read("OEBPS/nav.xhtml").contains(">Target</a>"));
    // The stub is left out of the archive entirely.
    QVERIFY(!archive.names().contains("OEBPS/book/stub.xhtml"));
}

// Creates no application object; each slot uses only Qt classes that run without one.
QTEST_APPLESS_MAIN(TestBookConstructs)
#include "tst_bookconstructs.moc"
