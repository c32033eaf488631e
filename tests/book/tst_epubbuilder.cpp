/*
 * Builds EPUB books from small projects of pages, pictures and style sheets, then checks the
 * result end to end: the zip layout, the package document and navigation, the XHTML each page
 * becomes, rewritten links, converted pictures, metadata, the cover, and acceptance by EPUBCheck.
 * The tests fill a Project with files and set its input (listed pages, start index, caption,
 * compression, icon). They then call build() and read the finished archive back through the
 * fixture helpers. Data-driven tests pair a _data slot that adds rows with the slot that fetches
 * them. Results are checked through ok(), error, notes, check.problems and the page and file
 * counts.
 */
#include "book/BookFixtures.h"
#include "book/core/EpubBuilder.h"
#include "book/core/HtmlDocument.h"
#include "book/core/PackageDocuments.h"
#include "book/core/XhtmlWriter.h"

#include <QtTest>
#include <cerrno>

using namespace bookfixtures;

namespace {

// Hand-written page in the style of old editors, shared by two tests. It has upper-case tags,
// unquoted attribute values, backslashes in paths, paragraphs and list items never closed, and
// bold and italic closed in the wrong order. It also has presentational attributes, a script
// holding "<" and "&&", tags with a foreign prefix, an entity that names nothing and a picture
// inside a link. Its META declares windows-1252, and the page test expects that declaration to be
// honoured.
const QByteArray HandWritten =
    "<HTML LANG=fr><HEAD><TITLE>Le d&eacute;but</TITLE>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n"
    "<LINK REL=stylesheet HREF=\"css\\book.css\">\n"
    "<BODY BGCOLOR=#ffffee TEXT=navy LINK=blue BACKGROUND=\"pics/paper.png\">\n"
    "<CENTER><FONT FACE=\"Times New Roman\" SIZE=+2 COLOR=\"#800000\">Caf\xe9 &amp; "
    "cr&egrave;me &copy; 1999 &nbsp;&bogus; &#x263A; &lt;tag&gt;</FONT></CENTER>\n"
    "<P ALIGN=justify>An unclosed paragraph with <B>bold <I>and italic</B> text\n"
    "<P>Next paragraph, <A HREF=\"chapter%201\\Two.HTM#end\">to the end of two</A>,\n"
    "<A HREF=\"notes.txt\">the notes</A>, <a href=\"#top\">up</a>, "
    "<a href=\"http://example.org/\">the web</a>.\n"
    "<FONT SIZE=2><P>A paragraph inside a font</FONT>\n"
    "<TABLE BORDER=2 CELLPADDING=3 CELLSPACING=0 WIDTH=\"90%\" ALIGN=center>\n"
    "<TR VALIGN=top><TD BGCOLOR=silver NOWRAP>one<TD WIDTH=40>two\n"
    "<TR><TH>three</TABLE>\n"
    "<IMG SRC=\"pics\\rose.png\" ALT=\"A rose\" WIDTH=\"50%\" ALIGN=left HSPACE=4 BORDER=0>\n"
    "<BR CLEAR=all><UL TYPE=square><LI>one<LI>two</UL><HR SIZE=1 NOSHADE>\n"
    "<A NAME=top></A><TT>mono</TT> <BIG>big</BIG> <STRIKE>old</STRIKE> <BLINK>!</BLINK>\n"
    "<DIV ONCLICK=\"go()\">click</DIV><SCRIPT LANGUAGE=JavaScript>function go(){ return 1 < 2 "
    "&& true; }</SCRIPT>\n"
    "<o:p>Word's own tags</o:p><marquee>moving</marquee>\n"
    "<A HREF=\"pics/rose.png\"><IMG SRC=\"pics/rose.png\" ALT=thumbnail WIDTH=20></A>\n";

} // namespace

// Each slot builds its own project, so slots share no state beyond the test mode switched on in
// initTestCase.
class TestEpubBuilder : public QObject {
    Q_OBJECT
private slots:
    // Test mode makes QStandardPaths point to test locations, so builds do not touch the user's
    // real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void archiveHoldsTheBookAndNothingElse();
    // Each _data slot adds rows that QtTest passes one by one to the slot of the same name without
    // the suffix, which reads them with QFETCH.
    void compressionLevel_data();
    void compressionLevel();
    void pagesBecomeWellFormedXhtml();
    void bodyAsBrowsersShowIt_data();
    void bodyAsBrowsersShowIt();
    void deeplyNestedPages_data();
    void deeplyNestedPages();
    void linksLeadToTheBooksNames();
    void oldPicturesBecomePng();
    void manifestProperties();
    void metadata();
    void charactersXmlForbidsAreLeftOut_data();
    void charactersXmlForbidsAreLeftOut();
    void cover_data();
    void cover();
    void epubcheckAcceptsTheBooks();
};

// Only listed pages, pages they link to and pictures they use reach the archive; files nothing
// reaches stay out.
void TestEpubBuilder::archiveHoldsTheBookAndNothingElse()
{
    Project project;
    // extra.htm is reached only by a link from index.htm, and unused.htm and pics/unused.png by
    // nothing. sub/b.html refers to its pictures relative to its own folder.
    project.add({{"index.htm", "<title>Start</title><img src=pics/a.png>"
                               "<a href=\"sub/b.html\">b</a><a href=extra.htm>extra</a>"},
                 {"sub/b.html", "<p>no title<img src=\"../pics/b.png\">"
                                "<img src=../pics/unticked.png>"},
                 {"c.txt", "plain"},
                 {"extra.htm", "<title>Extra</title><p>linked, not listed"},
                 {"pics/a.png", png(2, 2)},
                 {"pics/b.png", png(3, 3)},
                 {"pics/unused.png", png(4, 4)},
                 {"unused.htm", "<p>never linked"}});
    // Added with false, unlike the other files; b.html still points to it, and the build reports
    // that link instead of packing the picture.
    project.add({{"pics/unticked.png", png(1, 1)}}, false);
    // The list order, with a backslash in the third name, decides the order of pages in the
    // archive, the manifest, the spine and the table of contents.
    project.input.pages = {"c.txt", "index.htm", "sub\\b.html"};
    // Zero-based, so reading starts at index.htm, the second listed page.
    project.input.startIndex = 1;

    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // No caption is set here, so the book file takes the name "My Book".
    QCOMPARE(result.bookPath, project.input.outputFolder + "/My Book.epub");
    QCOMPARE(project.outputFiles(), QStringList{"My Book.epub"});
    QCOMPARE(result.check.problems.size(), 1); // the unticked picture
    // Four pages: the three listed plus extra.htm, which only a link reaches. Two files: a.png and
    // b.png, while unused.png and the unticked picture are left out.
    QCOMPARE(result.pagesWritten, 4);
    QCOMPARE(result.filesWritten, 2);

    const QByteArray bytes = readAll(result.bookPath);
    // mimetype first, stored, without an extra field, so that the archive starts with the
    // bytes readers look for.
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    // Offset 8 of the first local file header is the compression method, and 0 means stored.
    QCOMPARE(u16(bytes, 8), quint16(0));
    // Offset 28 is the extra-field length; with it zero and the 8-byte name at offset 30, the
    // content starts at 30 + 8 = 38.
    QCOMPARE(u16(bytes, 28), quint16(0));
    QCOMPARE(bytes.mid(38, 20), QByteArray("application/epub+zip"));

    Archive archive(result.bookPath);
    QVERIFY(archive.isOpen());
    // Order: mimetype, container, package, navigation, then pages in list order with the linked
    // extra page after them, then pictures. .htm, .html and .txt all end in .xhtml under
    // OEBPS/book.
    QCOMPARE(
        archive.names(),
        (QStringList{"mimetype", "META-INF/container.xml", "OEBPS/package.opf", "OEBPS/nav.xhtml",
                     "OEBPS/book/c.xhtml", "OEBPS/book/index.xhtml", "OEBPS/book/sub/b.xhtml",
                     "OEBPS/book/extra.xhtml", "OEBPS/book/pics/a.png", "OEBPS/book/pics/b.png"}));
    QCOMPARE(xmlValues(archive.read("META-INF/container.xml"), "rootfile", "full-path"),
             QStringList{"OEBPS/package.opf"});
    QCOMPARE(archive.read("OEBPS/book/pics/b.png"), png(3, 3));

    const QByteArray opf = archive.read("OEBPS/package.opf");
    // Manifest paths are relative to the package document, so they drop the OEBPS/ prefix; the
    // navigation document comes first.
    QCOMPARE(xmlValues(opf, "item", "href"),
             (QStringList{"nav.xhtml", "book/c.xhtml", "book/index.xhtml", "book/sub/b.xhtml",
                          "book/extra.xhtml", "book/pics/a.png", "book/pics/b.png"}));
    // mid(5) skips the navigation and the four pages, leaving the two pictures.
    QCOMPARE(xmlValues(opf, "item", "media-type").mid(5), (QStringList{"image/png", "image/png"}));
    // The spine names the four pages by id. mid(1, 3) below shows the items after the navigation
    // are item-1 to item-3, so the navigation's own id is not item-1.
    QCOMPARE(xmlValues(opf, "itemref", "idref"),
             (QStringList{"item-1", "item-2", "item-3", "item-4"}));
    // Only extra.htm, reached by a link but not listed, stands outside the reading order.
    QCOMPARE(xmlValues(opf, "itemref", "linear"), (QStringList{"", "", "", "no"}));
    QCOMPARE(xmlValues(opf, "item", "id").mid(1, 3), (QStringList{"item-1", "item-2", "item-3"}));

    // The table of contents names the listed pages by title, or by file name; the start page
    // is where reading begins.
    const QByteArray nav = archive.read("OEBPS/nav.xhtml");
    // The first three links follow the listed pages. The fourth is the start-of-reading landmark,
    // at index.htm because startIndex is 1.
    QCOMPARE(xmlValues(nav, "a", "href"), (QStringList{"book/c.xhtml", "book/index.xhtml",
                                                       "book/sub/b.xhtml", "book/index.xhtml"}));
    QCOMPARE(xmlValues(nav, "a", "epub:type").last(), QString("bodymatter"));
    // c.txt and b.html have no title, so their file names stand in; extra.htm is not in the table
    // of contents at all.
    QVERIFY(nav.contains(">c.txt</a>"));
    QVERIFY(nav.contains(">Start</a>"));
    QVERIFY(nav.contains(">b.html</a>"));
    QVERIFY(!nav.contains("Extra"));
}

// Maps each Compression setting to the deflate level it must give: Fast 1, Medium 6, Good 9.
void TestEpubBuilder::compressionLevel_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("level");
    QTest::newRow("Fast") << int(Compression::Fast) << 1;
    QTest::newRow("Medium") << int(Compression::Medium) << 6;
    QTest::newRow("Good") << int(Compression::Good) << 9;
}

// Builds one page under each setting and checks that the page's zip entry was deflated at the
// level the setting maps to.
void TestEpubBuilder::compressionLevel()
{
    QFETCH(int, setting);
    QFETCH(int, level);
    Project project;
    QByteArray text;
    // Builds a long page of numbers and words for the deflate data to be compared on. For example,
    // i = 1 adds "919 word " and i = 3 adds "757 another ".
    for (int i = 0; i < 3000; ++i)
        text += QByteArray::number(i * 7919 % 1000) + (i % 3 ? " word " : " another ");
    project.add({{"index.htm", "<p>" + text + "</p>"}});
    project.input.pages = {"index.htm"};
    project.input.compression = Compression(setting);
    // The mapping itself is checked first, apart from the archive.
    QCOMPARE(deflateLevel(project.input.compression), level);
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));

    const QByteArray bytes = readAll(result.bookPath);
    const Archive archive(result.bookPath);
    int checked = 0;
    // Walks the central directory read from the raw bytes: mimetype must stay stored and every
    // other entry deflated.
    for (const Entry& e : centralDirectory(bytes)) {
        if (e.name == "mimetype") {
            QCOMPARE(e.method, quint16(ZIP_CM_STORE));
            continue;
        }
        QCOMPARE(e.method, quint16(ZIP_CM_DEFLATE));
        if (e.name == "OEBPS/book/index.xhtml") {
            // The page's plain content, read back through Archive, and its raw deflate data
            // together must point to the expected level.
            QCOMPARE(levelThatGives(archive.read(e.name), compressedData(bytes, e)), level);
            ++checked;
        }
    }
    // Fails if the page entry was absent, which would have skipped the level check inside the
    // loop.
    QCOMPARE(checked, 1);
}

// Every page, however malformed, becomes XHTML that a namespace-aware XML reader accepts, with
// legacy presentation turned into CSS.
void TestEpubBuilder::pagesBecomeWellFormedXhtml()
{
    Project project;
    // empty.htm has no bytes at all, and word.htm carries o:p tags and both kinds of conditional
    // comment, so the XML check below covers these cases too.
    project.add({{"index.htm", HandWritten},
                 {"chapter 1/Two.HTM", "<p id=end>two"},
                 {"notes.txt", "a < b & c > d\r\nz\xfcrich\n\x01"},
                 {"empty.htm", ""},
                 {"word.htm", "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">"
                              "<p class=MsoNormal><b><span>Title<o:p></o:p></span></b></p>"
                              "<p><![if !supportEmptyParas]>&nbsp;<![endif]><o:p></o:p></p>"
                              "<!--[if gte mso 9]><xml><o:x/></xml><![endif]-->"},
                 {"pics/rose.png", png(2, 2)},
                 {"pics/paper.png", png(2, 2)},
                 {"css/book.css", "p { margin: 0 }"}});
    project.input.pages = {"index.htm", "chapter 1\\Two.HTM", "notes.txt", "empty.htm", "word.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Every link resolves once backslashes and %20 in the pages' paths are read, so no problems
    // are expected.
    QVERIFY(result.check.problems.isEmpty());
    const Archive archive(result.bookPath);

    // Every .xhtml entry, the navigation document included, must start with html in the XHTML
    // namespace, keep every element in it and parse to the end without error.
    for (const QString& name : archive.names()) {
        if (!name.endsWith(".xhtml"))
            continue;
        const QByteArray page = archive.read(name);
        QXmlStreamReader reader(page);
        reader.setNamespaceProcessing(true);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QString("html"));
        QCOMPARE(reader.namespaceUri(), QString("http://www.w3.org/1999/xhtml"));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement())
                QCOMPARE(reader.namespaceUri(), QString("http://www.w3.org/1999/xhtml"));
        }
        QVERIFY2(!reader.hasError(), qPrintable(name + ": " + reader.errorString()));
    }

    const QString index =
        QString::fromUtf8(presentationInline(archive.read("OEBPS/book/index.xhtml")));
    QVERIFY(index.contains("<title>Le d\u00e9but</title>"));
    QVERIFY(index.contains("lang=\"fr\""));
    // Named and numeric entities become characters, and the windows-1252 byte reads as é. &bogus;,
    // which names nothing, stays as text with its ampersand escaped.
    QVERIFY(index.contains("Caf\u00e9 &amp; cr\u00e8me \u00a9 1999 \u00a0&amp;bogus; \u263a "
                           "&lt;tag&gt;"));
    QVERIFY(!index.contains("<font"));
    QVERIFY(!index.contains("<center"));
    // FONT SIZE=+2 becomes font-size:x-large, and FACE and COLOR join it in the same style.
    QVERIFY(index.contains("font-family:Times New Roman;font-size:x-large;color:#800000"));
    // A paragraph opened inside a font inside a paragraph closes the first, and the font goes on
    // in the new one, as browsers build it.
    QVERIFY(index.contains("<p><span style=\"font-size:small\">A paragraph inside a font</span>"));
    // The misnested </B> closes the still open <I> first.
    QVERIFY(index.contains("<b>bold <i>and italic</i></b>"));
    // BORDER=2 on the table gives each cell a 1px inset border, and CELLPADDING=3 a 3px padding.
    // BGCOLOR and NOWRAP on the cell take their CSS forms.
    QVERIFY(index.contains("<td style=\"border:1px inset;padding:3px;background-color:silver;"
                           "white-space:nowrap\">one</td>"));
    // Script text is kept but escaped, so its "<" and "&&" no longer break the XML.
    QVERIFY(index.contains("1 &lt; 2 &amp;&amp; true"));
    // NAME on an anchor becomes id.
    QVERIFY(index.contains("<a id=\"top\"></a>"));
    QVERIFY(index.contains("<br style=\"clear:both\"/>"));

    // Word's marks go the way browsers let them go.
    const QString word = QString::fromUtf8(archive.read("OEBPS/book/word.xhtml"));
    // The o:p elements and the conditional marks vanish, and so does the hidden comment with its
    // xml block. The &nbsp; between the revealed marks remains as a character.
    QVERIFY2(word.contains("<body><p class=\"MsoNormal\"><b><span>Title</span></b></p><p>\u00a0</p>"
                           "</body>"),
             qPrintable(word));

    const QString notes = QString::fromUtf8(archive.read("OEBPS/book/notes.xhtml"));
    // A text page takes its file name as title and its text inside pre, with markup characters
    // escaped, CR LF kept and the trailing control character dropped.
    QVERIFY(notes.contains("<title>notes.txt</title>"));
    QVERIFY(notes.contains("<pre>a &lt; b &amp; c &gt; d\r\nz\u00fcrich\n</pre>"));
}

// Each row is a page's HTML and the body the book must hold for it.
void TestEpubBuilder::bodyAsBrowsersShowIt_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("body"); // the page's body as the book holds it

    // The <!--[if ...]> comment and the VML shape it holds are dropped, while the <![if !vml]>
    // pair goes and the picture inside it stays.
    QTest::newRow("picture with a VML twin")
        << QByteArray("<p>before<!--[if gte vml 1]><v:shape><![endif]--><![if !vml]><img src=p.png "
                      "alt=p><![endif]></p><p>after the picture</p>")
        << "<body><p>before<img src=\"p.png\" alt=\"p\"/></p><p>after the picture</p></body>";
    QTest::newRow("office comment in the head, list mark in the body")
        << QByteArray("<html><head><!--[if gte mso 9]><xml><o:x/></xml><![endif]--></head><body>"
                      "<p><![if !supportLists]>1.<![endif]>First item</p><p>Second</p>")
        << "<body><p>1.First item</p><p>Second</p></body>";
    // Mark-like text inside an ordinary comment is not a mark, and a stray upper-case end mark is
    // simply removed.
    QTest::newRow("mark-like text in a plain comment")
        << QByteArray("<p>one<!-- <![endif] no mark ]> --></p><p>two<![ENDIF]></p>")
        << "<body><p>one</p><p>two</p></body>";
    // <!--> and <!---> are each a whole, empty comment, so b and c are not swallowed.
    QTest::newRow("empty comments")
        << QByteArray("<p>a<!--><![if x]>b<!---><![endif]>c</p>") << "<body><p>abc</p></body>";
    // Three rows declare UTF-16 over bytes that are not UTF-16; each body must still come out as
    // the readable text shown.
    QTest::newRow("UTF-16 declared on UTF-8")
        << QByteArray("<meta charset=\"utf-16\"><p>Caf\xc3\xa9 au lait</p>")
        << "<body><p>Caf\u00e9 au lait</p></body>";
    QTest::newRow("UTF-16LE declared on ASCII")
        << QByteArray("<meta http-equiv=Content-Type content=\"text/html; charset=UTF-16LE\">"
                      "<p>plain text</p>")
        << "<body><p>plain text</p></body>";
    QTest::newRow("UTF-16 declared on Windows-1252")
        << QByteArray("<meta charset=utf-16><p>Caf\xe9</p>") << "<body><p>Caf\u00e9</p></body>";
    // 20000 marks in one paragraph check that stripping keeps every digit in order at scale. Mark
    // i leaves the digit i % 10, so mark 13 leaves "3".
    QByteArray many;
    QString manyText;
    for (int i = 0; i < 20000; ++i) {
        many += "<![if !supportLists]>" + QByteArray::number(i % 10) + "<![endif]>";
        manyText += QString::number(i % 10);
    }
    QTest::newRow("many marks") << "<p>" + many << "<body><p>" + manyText + "</p></body>";
}

// Builds the single page and compares the span from <body to </body> with the expected body.
void TestEpubBuilder::bodyAsBrowsersShowIt()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, body);
    Project project;
    project.add({{"word.htm", html}, {"p.png", png(1, 1)}});
    project.input.pages = {"word.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QString page = QString::fromUtf8(Archive(result.bookPath).read("OEBPS/book/word.xhtml"));
    // The check ignores case, so neither utf-16 nor UTF-16LE may remain anywhere in the page.
    QVERIFY2(!page.contains("utf-16", Qt::CaseInsensitive),
             qPrintable(page)); // the book's is UTF-8
    const qsizetype start = page.indexOf("<body");
    // 7 is the length of "</body>", so the compared text ends with the closing tag.
    QCOMPARE(page.mid(start, page.indexOf("</body>") + 7 - start), body);
}

// Every row expects all its lines kept; only the row past HtmlDocument::MaxDepth expects a note.
void TestEpubBuilder::deeplyNestedPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("kept"); // lines the book holds
    QTest::addColumn<bool>("note");

    QTest::newRow("beyond the parser's usual limit") << 400 << 400 << false;
    QTest::newRow("at the limit kept")
        << HtmlDocument::MaxDepth - 4 << HtmlDocument::MaxDepth - 4 << false;
    QTest::newRow("beyond the limit, all kept")
        << HtmlDocument::MaxDepth + 100 << HtmlDocument::MaxDepth + 100 << true;
}

void TestEpubBuilder::deeplyNestedPages()
{
    // Every line opens a <font> it never closes, as old editors wrote pages.
    QFETCH(int, lines);
    QFETCH(int, kept);
    QFETCH(bool, note);
    QByteArray html = "<html><body>";
    // Line i adds the text "line i" and one more unclosed font, so nesting grows by one per line.
    for (int i = 0; i < lines; ++i)
        html += "<font color=red>line " + QByteArray::number(i) + "<br>";
    Project project;
    project.add({{"deep.htm", html}});
    project.input.pages = {"deep.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray page = Archive(result.bookPath).read("OEBPS/book/deep.xhtml");
    // Each line's text appears once, so counting "line " counts the lines kept; the last one,
    // numbered kept - 1, must be present too.
    QCOMPARE(page.count("line "), kept);
    QVERIFY(page.contains("line " + QByteArray::number(kept - 1) + "<"));
    // Well-formed, and every line in red: past the limit the fonts lose their own tags, and
    // their lines stay inside the deepest red one.
    const QStringList spans = xmlValues(presentationInline(page), "span", "style");
    // (the limit counts the elements around the body too)
    QVERIFY2(spans.size() <= kept && spans.size() >= std::min(kept, HtmlDocument::MaxDepth - 4),
             qPrintable(QString::number(spans.size())));
    // All spans carry the red colour, including those whose fonts were nested past the limit.
    QCOMPARE(spans.count("color:red"), spans.size());
    // Only the row past the limit expects exactly this note; the others expect none.
    QCOMPARE(result.notes,
             note ? QStringList{"The page \"deep.htm\" is nested more deeply than books allow; "
                                "past that depth its elements give up their tags and keep their "
                                "text."}
                  : QStringList());
}

// Links, pictures and style sheet URLs are rewritten to the names their files get in the book.
void TestEpubBuilder::linksLeadToTheBooksNames()
{
    Project project;
    project.add(
        {{"index.htm",
          "<a href=\"chapter%201\\Two.HTM#end\">1</a><a href=notes.txt>2</a>"
          "<a href=\"chapter 1/Two.HTM?x=1\">3</a><a href=#top id=top>4</a>"
          "<a href=index.htm#top>5</a><img src=\"pics\\my pic.png\">"
          "<a href=missing.htm>6</a><a href=http://example.org/a.htm>7</a>"
          "<p style=\"background:url(pics/my%20pic.png)\">"
          "<a href=\"pics\\my pic.png\">8</a>"
          "<a href=index.htm>9</a><a href=./index.htm>10</a><a href=d/../index.htm>11</a>"
          "<a href=\"index.htm?q\">12</a>"
          "<link rel=stylesheet href=css/site.css><link rel=stylesheet href=css/plain.css>"},
         {"css/site.css", "@charset \"windows-1252\"; p { background: url('../pics/my pic.png') }"},
         {"css/plain.css", "@charset \"x\"; p {}"},
         {"chapter 1/Two.HTM", "<p id=end><a href=../index.htm>back</a><a href=Two.HTM>self</a>"},
         {"notes.txt", "x"},
         {"notes.htm", "a page beside notes.txt"},
         {"pics/my pic.png", png(1, 1)}});
    // notes.htm is listed beside notes.txt, so both would want the name notes.xhtml.
    project.input.pages = {"index.htm", "chapter 1\\Two.HTM", "notes.txt", "notes.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(result.bookPath);
    // Spaces in names become "_", and the style sheets follow.
    QCOMPARE(
        xmlValues(archive.read("OEBPS/book/index.xhtml"), "a", "href"),
        (QStringList{"chapter_1/Two.xhtml#end", "notes.txt.xhtml", "chapter_1/Two.xhtml?x=1",
                     "#top", "index.xhtml#top", "http://example.org/a.htm", "pics/my_pic.png.xhtml",
                     "index.xhtml", "index.xhtml", "index.xhtml", "index.xhtml?q"}));
    // The img src loses its backslash and space the same way the links do.
    QCOMPARE(xmlValues(archive.read("OEBPS/book/index.xhtml"), "img", "src"),
             QStringList{"pics/my_pic.png"});
    // URLs inside a style attribute are rewritten too, with %20 decoded before the space becomes
    // _.
    QCOMPARE(xmlValues(archive.read("OEBPS/book/index.xhtml"), "p", "style"),
             QStringList{"background:url(pics/my_pic.png)"});
    QCOMPARE(xmlValues(archive.read("OEBPS/book/chapter_1/Two.xhtml"), "a", "href"),
             (QStringList{"../index.xhtml", "Two.xhtml"}));
    // The @charset naming windows-1252 is dropped from site.css, and its url is rewritten relative
    // to css/. plain.css, whose @charset names something unknown, stays byte for byte.
    QCOMPARE(archive.read("OEBPS/book/css/site.css"),
             QByteArray("p { background: url('../pics/my_pic.png') }"));
    QCOMPARE(archive.read("OEBPS/book/css/plain.css"), QByteArray("@charset \"x\"; p {}"));
    QVERIFY(archive.names().contains("OEBPS/book/pics/my_pic.png"));
    // A link to a picture leads to a page showing it, since a book may only link to pages.
    QCOMPARE(xmlValues(archive.read("OEBPS/book/pics/my_pic.png.xhtml"), "img", "src"),
             QStringList{"my_pic.png"});
    const QByteArray opf = archive.read("OEBPS/package.opf");
    // The page made for the picture comes before the picture itself in the manifest.
    QCOMPARE(xmlValues(opf, "item", "href").filter("my_pic"),
             (QStringList{"book/pics/my_pic.png.xhtml", "book/pics/my_pic.png"}));
    // That picture page is the last spine entry and stands outside the reading order.
    QCOMPARE(xmlValues(opf, "itemref", "linear").last(), QString("no"));
    // Only the four listed pages count; the page made for link 8 does not.
    QCOMPARE(result.pagesWritten, 4);
    // notes.htm keeps notes.xhtml and notes.txt moves aside to notes.txt.xhtml.
    QVERIFY(archive.names().contains("OEBPS/book/notes.xhtml"));
    QVERIFY(archive.names().contains("OEBPS/book/notes.txt.xhtml"));
}

// BMP pictures, wherever they are used, become PNG under new names; unreadable ones are left out
// and reported.
void TestEpubBuilder::oldPicturesBecomePng()
{
    // Reading systems need not show BMP or ICO pictures, so the book holds them as PNG.
    Project project;
    // Saved as BMP in memory; the same bytes serve as two pictures, one with an upper-case
    // extension.
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    project.add({{"index.htm", "<body background=\"pics/bg.BMP\"><img src=pics/pic.bmp>"
                               "<a href=\"pics/pic.bmp\">big</a><img src=pics/pic.png>"
                               "<img src=pics/broken.bmp><a href=pics/broken.bmp>no</a>"},
                 {"pics/bg.BMP", bmp},
                 {"pics/pic.bmp", bmp},
                 {"pics/pic.png", png(1, 1)},
                 {"pics/broken.bmp", "BM no picture"}});
    project.input.pages = {"index.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // A picture that cannot be read is a problem of each link to it: the picture shows its alt
    // text and the link its text, rather than lead to a file the book does not hold.
    QVERIFY(result.notes.isEmpty());
    QCOMPARE(result.check.problems.size(), 2);
    for (const LinkProblem& problem : result.check.problems) {
        QCOMPARE(problem.page, QString("index.htm"));
        QCOMPARE(problem.link, QString("pics/broken.bmp"));
        QVERIFY2(problem.problem.startsWith("The picture cannot be read ("),
                 qPrintable(problem.problem));
    }
    const Archive archive(result.bookPath);
    const QByteArray page = archive.read("OEBPS/book/index.xhtml");
    // pic.bmp becomes pic-2.png because pics/pic.png already exists, and the unreadable picture's
    // img has no src left.
    QCOMPARE(xmlValues(page, "img", "src"), (QStringList{"pics/pic-2.png", "pics/pic.png"}));
    // Only one href remains: the link to pic.bmp now leads to the page made for pic-2.png.
    QCOMPARE(xmlValues(page, "a", "href"), (QStringList{"pics/pic-2.png.xhtml"}));
    // BACKGROUND on the body becomes a CSS background image pointing to the converted picture.
    QVERIFY(page.contains("background-image:url(\"pics/bg.png\")"));
    // The PNG decodes to the same pixels as the original picture.
    QCOMPARE(QImage::fromData(archive.read("OEBPS/book/pics/pic-2.png"), "PNG"), picture);
    QCOMPARE(QImage::fromData(archive.read("OEBPS/book/pics/bg.png"), "PNG"), picture);
    QCOMPARE(archive.read("OEBPS/book/pics/pic.png"), png(1, 1));
    QVERIFY(archive.names().filter("broken").isEmpty());
    const QByteArray opf = archive.read("OEBPS/package.opf");
    QVERIFY(!opf.contains("broken"));
    QVERIFY(!opf.contains(".bmp"));
    QVERIFY(!opf.contains(".BMP"));
    // The converted background appears in the manifest as a PNG.
    QVERIFY(opf.contains("href=\"book/pics/bg.png\" media-type=\"image/png\""));
}

// Each page's manifest item declares the features the page uses.
void TestEpubBuilder::manifestProperties()
{
    Project project;
    project.add({{"plain.htm", "<p>nothing special"},
                 {"script.htm", "<script src=s.js></script>"},
                 {"event.htm", "<p onclick=\"x()\">"},
                 {"remote.htm", "<audio src=\"https://example.org/a.mp3\"></audio>"},
                 {"svg.htm", "<svg viewBox=\"0 0 10 10\"><circle r=4 /></svg>"},
                 {"s.js", "var x = 1;"}});
    project.input.pages = {"plain.htm", "script.htm", "event.htm", "remote.htm", "svg.htm"};
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(result.bookPath);
    const QByteArray opf = archive.read("OEBPS/package.opf");
    // Order: nav, plain, script, event, remote, svg, then s.js and the remote audio. An external
    // script and an onclick handler both mark a page scripted.
    QCOMPARE(xmlValues(opf, "item", "properties"),
             (QStringList{"nav", "", "scripted", "scripted", "remote-resources", "svg", "", ""}));
    // The remote audio gets its own manifest item under its full URL, typed audio/mpeg.
    QCOMPARE(xmlValues(opf, "item", "href").last(), QString("https://example.org/a.mp3"));
    QCOMPARE(xmlValues(opf, "item", "media-type").last(), QString("audio/mpeg"));
    // Inline SVG gets the SVG and XLink namespace declarations on its root element.
    QVERIFY(archive.read("OEBPS/book/svg.xhtml")
                .contains("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 10 10\">"));
}

// Checks title, language, modification time and identifier in the package document, and that the
// identifier stays the same between builds.
void TestEpubBuilder::metadata()
{
    Project project;
    project.add({{"a.htm", "<html lang=\"de-AT\"><title>A</title>"},
                 {"b.htm", "<html lang=\"not a language!\">"}});
    project.input.pages = {"a.htm", "b.htm"};
    // A caption with <, > and & checks escaping in dc:title.
    project.input.caption = "Garden <Notes> & more";
    const BuildResult first = project.build();
    QVERIFY2(first.ok(), qPrintable(first.error));
    const QByteArray opf = Archive(first.bookPath).read("OEBPS/package.opf");
    QVERIFY(opf.contains("<dc:title>Garden &lt;Notes&gt; &amp; more</dc:title>"));
    // With startIndex 0 the language comes from a.htm, the start page.
    QVERIFY(opf.contains("<dc:language>de-AT</dc:language>"));
    // The modification time is in UTC, to the second, in the form
    // year-month-dayThour:minute:secondZ.
    QVERIFY(QRegularExpression("<meta property=\"dcterms:modified\">"
                               "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ</meta>")
                .match(QString::fromUtf8(opf))
                .hasMatch());
    // The identifier is computed from caption and root folder and is a UUID URN.
    const QString id =
        PackageDocuments::bookIdentifier(project.input.caption, project.input.rootFolder());
    QVERIFY(id.startsWith("urn:uuid:"));
    QVERIFY(opf.contains("<dc:identifier id=\"book-id\">" + id.toUtf8() + "</dc:identifier>"));
    // The same project gets the same identifier, however its root folder is spelt; another
    // title or root folder another one.
    project.input.root += "/";
    const BuildResult again = project.build();
    QVERIFY(Archive(again.bookPath).read("OEBPS/package.opf").contains(id.toUtf8()));
    QVERIFY(PackageDocuments::bookIdentifier("Other", project.input.rootFolder()) != id);
    QVERIFY(PackageDocuments::bookIdentifier(project.input.caption, "/elsewhere") != id);

    // Starting at b.htm, whose lang is not a valid tag, the language falls back to en, while the
    // identifier does not change with the start page.
    project.input.startIndex = 1;
    const BuildResult second = project.build();
    QVERIFY(Archive(second.bookPath).read("OEBPS/package.opf").contains(">en</dc:language>"));
    QVERIFY(Archive(second.bookPath).read("OEBPS/package.opf").contains(id.toUtf8()));
}

// Each row gives a caption and a page, and the book title and page name that must come out once
// XML-forbidden characters are removed.
void TestEpubBuilder::charactersXmlForbidsAreLeftOut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");     // the book's title as the package document holds it
    QTest::addColumn<QString>("pageTitle"); // the page's entry in the navigation

    QTest::newRow("control in the caption")
        << QString("My\u0002 Book\u001f") << QByteArray("<title>Page</title>") << "My Book"
        << "Page";
    // Once its controls are gone only a space is left, and the default title "My Book" takes its
    // place.
    QTest::newRow("nothing but controls in the caption")
        << QString("\u0002 \u0003") << QByteArray("<title>P</title>") << "My Book"
        << "P";
    // U+FFFF, U+FFFE and an unpaired high surrogate are not allowed in XML and are removed.
    QTest::newRow("noncharacters and a lone surrogate in the caption")
        << (QString("A\uffff") + QChar(0xd800) + "B\ufffe") << QByteArray("<title>P</title>")
        << "AB"
        << "P";
    // &#2; is a control written as a character reference; the two trailing bytes are the C1
    // control the row names.
    QTest::newRow("control and C1 control in the page title")
        << QString("Book") << QByteArray("<title>Ti&#2;tle\xc2\x85</title>") << "Book"
        << "Title";
    // Tab is allowed in XML, and the emoji, a surrogate pair in QString, is a valid character, so
    // both stay.
    QTest::newRow("tab and letters beyond the BMP stay")
        << QString("A\tB \U0001F600") << QByteArray("<title>\xf0\x9f\x98\x80</title>")
        << "A\tB \U0001F600"
        << "\U0001F600";
}

void TestEpubBuilder::charactersXmlForbidsAreLeftOut()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, page);
    QFETCH(QString, title);
    QFETCH(QString, pageTitle);
    Project project;
    project.add({{"a.htm", page}});
    project.input.pages = {"a.htm"};
    project.input.caption = caption;
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(result.bookPath);
    QStringList texts;
    // Collects the text of title, a and h1 elements from both documents; the local name of
    // dc:title is also title.
    for (const QString& name : QStringList{"OEBPS/package.opf", "OEBPS/nav.xhtml"}) {
        QXmlStreamReader reader(archive.read(name));
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isStartElement() &&
                (reader.name() == u"title" || reader.name() == u"a" || reader.name() == u"h1"))
                texts << reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(name + ": " + reader.errorString()));
    }
    // Three copies of the book title come first, then the page's navigation link and the
    // start-of-reading landmark.
    QCOMPARE(texts, (QStringList{title, title, title, pageTitle, "Start of reading"}));
}

// Two picture formats become a PNG cover of the same size; two files that cannot be read give no
// cover and one note.
void TestEpubBuilder::cover_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("side"); // 0: no cover
    QTest::newRow("icon") << "book.ico" << QByteArray("ico") << 48;
    QTest::newRow("bitmap") << "book.bmp" << QByteArray("bmp") << 40;
    QTest::newRow("not a picture") << "book.txt" << QByteArray() << 0;
    QTest::newRow("damaged icon") << "broken.ico" << QByteArray() << 0;
}

void TestEpubBuilder::cover()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(int, side);
    Project project;
    project.add({{"a.htm", "<p>a"}});
    project.input.pages = {"a.htm"};
    // The icon lies in the project folder but is not among the listed pages.
    const QString icon = project.dir.path() + "/" + file;
    // Rows without a format get a text file under the picture's name, which also makes the damaged
    // icon.
    if (format.isEmpty()) {
        writeFiles(project.dir.path(), {{file, "no picture"}});
    } else {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(icon, format.constData()));
    }
    project.input.iconPath = icon;
    const BuildResult result = project.build();
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(result.bookPath);
    const QByteArray opf = archive.read("OEBPS/package.opf");
    if (side == 0) {
        QVERIFY(!archive.names().contains("OEBPS/cover.png"));
        QVERIFY(!opf.contains("cover-image"));
        QCOMPARE(result.notes.size(), 1);
        // The note names the full path of the file that failed.
        QVERIFY(result.notes.first().contains(icon));
        return;
    }
    QVERIFY(result.notes.isEmpty());
    // A readable icon becomes OEBPS/cover.png, marked cover-image in the manifest.
    QVERIFY(opf.contains("href=\"cover.png\" media-type=\"image/png\" "
                         "properties=\"cover-image\""));
    const QImage cover = QImage::fromData(archive.read("OEBPS/cover.png"), "PNG");
    QCOMPARE(cover.size(), QSize(side, side));
}

// Runs EPUBCheck on two built books and requires a clean report for each.
void TestEpubBuilder::epubcheckAcceptsTheBooks()
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImage(6, 6, QImage::Format_RGB32).save(&buffer, "BMP");
    // EPUBCheck starts a Java machine, which takes seconds, so it checks two books only: the
    // hand-written page with its neighbours, and a book of a single text page.
    Project project;
    // chapter 1/Two.HTM adds a BMP, an SVG and a link back to an anchor, and the style sheet
    // refers to a picture through %20.
    project.add({{"index.htm", HandWritten},
                 {"chapter 1/Two.HTM", "<html><head><title>Two</title></head><body>"
                                       "<h1 id=end>Two</h1><a href=../index.htm#top>top</a>"
                                       "<img src=\"../pics/old.bmp\" alt=old>"
                                       "<svg viewBox=\"0 0 4 4\"><rect width=2 height=2 /></svg>"},
                 {"notes.txt", "Notes\n<plain> & simple\n"},
                 {"pics/rose.png", png(8, 8)},
                 {"pics/paper.png", png(4, 4)},
                 {"pics/old paper.png", png(4, 4)},
                 {"pics/old.bmp", bmp},
                 {"css/book.css", "body { background: url(\"../pics/old%20paper.png\") }"},
                 // Names differing only in capitals, and a folder and a picture with "#".
                 {"part#1/A.htm", "<p><a href=a.htm>a</a> <a href=\"../part%231/a.htm#x\">x</a>"},
                 {"part#1/a.htm", "<p id=x><img src=\"pic%232.png\" alt=pic>"
                                  "<a href=\"pic%232.png\">big</a>"},
                 {"part#1/pic#2.png", png(3, 3)}});
    // A.htm and a.htm in part#1 must end as two separate files, and the "#" in folder and file
    // names must come out in a form EPUBCheck accepts.
    project.input.pages = {"index.htm", "chapter 1\\Two.HTM", "notes.txt", "part#1\\A.htm",
                           "part#1\\a.htm"};
    // A 32 by 32 icon saved as ICO becomes the cover of the first book.
    project.input.iconPath = project.dir.path() + "/icon.ico";
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    QVERIFY(icon.save(project.input.iconPath, "ico"));
    const BuildResult html = project.build();
    QVERIFY2(html.ok(), qPrintable(html.error));
    // Every link among these files resolves, so no problems are expected before the check runs.
    QVERIFY(html.check.problems.isEmpty());

    Project text;
    // A single text page whose bytes are Windows-1252 must pass as well.
    text.add({{"only.txt", "Just text, \xe9t\xe9 in Windows-1252.\n"}});
    text.input.pages = {"only.txt"};
    const BuildResult plain = text.build();
    QVERIFY2(plain.ok(), qPrintable(plain.error));

    for (const QString& book : {html.bookPath, plain.bookPath}) {
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        // QUILLORA_JAVA and QUILLORA_EPUBCHECK_JAR come from the build. Merged channels let one
        // read collect messages printed on either stream.
        check.start(QUILLORA_JAVA, {"-jar", QUILLORA_EPUBCHECK_JAR, book});
        // Waits up to 120000 ms, two minutes, for each book.
        QVERIFY(check.waitForFinished(120000));
        const QString output = QString::fromUtf8(check.readAll());
        QVERIFY2(check.exitCode() == 0, qPrintable(output));
        // A zero exit code is not enough: any ERROR, WARNING or FATAL in the output fails the
        // test, and the summary line must be present.
        QVERIFY2(!output.contains("ERROR") && !output.contains("WARNING") &&
                     !output.contains("FATAL"),
                 qPrintable(output));
        QVERIFY2(output.contains("No errors or warnings detected"), qPrintable(output));
    }
}

// QTEST_APPLESS_MAIN creates main without an application object. The moc include supplies the
// meta-object code for this class, which is declared only in this .cpp file.
QTEST_APPLESS_MAIN(TestEpubBuilder)
#include "tst_epubbuilder.moc"
