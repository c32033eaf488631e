/*
 * Checks that HtmlDocument::parse builds the body tree a browser would build, across malformed
 * markup, character encodings, very deep nesting, huge attribute lists and a stop request, and
 * checks the font-size mapping of Html5Rules. Most cases parse a byte string and compare the
 * expected string with bodyShape's one-line rendering of the body's children, so each row's
 * expected value reads as the tree it must yield. The helpers in the anonymous namespace walk the
 * libxml2 tree through its node pointers. count and depthOf walk without recursion, so the deep
 * pages are checked without one call per level. piecesDoNotMatter drives PageEncoding::Decoder and
 * MarkupFilter directly, to show their output does not depend on where the input is split.
 */
#include "book/core/Html5Rules.h"
#include "book/core/HtmlDocument.h"
#include "book/core/MarkupFilter.h"
#include "book/core/PageEncoding.h"
#include "book/core/XmlText.h"

#include <QElapsedTimer>
#include <QtTest>
#include <cstring>
#include <libxml/tree.h>
#include <thread>

namespace {

// libxml2 keeps names and content as xmlChar bytes; the cast only lets them reach strcmp,
// QByteArray and QString, and converts nothing.
const char* latin(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// Looks for <body> only among the direct children of the root element, and returns null when there
// is no root or no such child; bodyShape turns a null into "[no body]".
const xmlNode* bodyOf(const HtmlDocument& page)
{
    const xmlNode* child = page.root() ? page.root()->children : nullptr;
    while (child && std::strcmp(latin(child->name), "body") != 0)
        child = child->next;
    return child;
}

// Nodes as tags: "<dl><dt>a</dt><dd/></dl>", attributes as written, an empty element as "<x/>",
// newlines as "\n", comments as "<!--...-->"; text that is not UTF-8 shows as "[not UTF-8]".
QString shape(const xmlNode* node)
{
    QString out;
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            // Text that does not survive a UTF-8 round trip unchanged is printed as a marker
            // rather than as garbled characters, so an encoding row that lets raw bytes through
            // fails visibly.
            const QByteArray bytes = latin(node->content);
            const QString text = QString::fromUtf8(bytes);
            out += text.toUtf8() == bytes ? QString(text).replace('\n', "\\n") : "[not UTF-8]";
        } else if (node->type == XML_COMMENT_NODE) {
            out += "<!--" + QString::fromUtf8(latin(node->content)) + "-->";
        } else if (node->type == XML_ELEMENT_NODE) {
            const QString name = QString::fromUtf8(latin(node->name));
            out += '<' + name;
            // Attributes print in the order libxml2 holds them, and an attribute with no text
            // child prints with an empty value.
            for (const xmlAttr* a = node->properties; a; a = a->next)
                out += QString(" %1=\"%2\"")
                           .arg(QString::fromUtf8(latin(a->name)),
                                QString::fromUtf8(a->children ? latin(a->children->content) : ""));
            // This recurses one level per element, which suits the short pages it renders; the
            // deep pages are checked with depthOf and count instead.
            out += node->children ? '>' + shape(node->children) + "</" + name + '>' : QString("/>");
        }
    }
    return out;
}

// Parses with no stop flag and renders only what lies inside <body>, not the body tag itself, so
// every expected string begins with the body's first child.
QString bodyShape(const QByteArray& html)
{
    const HtmlDocument page = HtmlDocument::parse(html);
    const xmlNode* body = bodyOf(page);
    return body ? shape(body->children) : QString("[no body]");
}

// The depth of the deepest element that holds something, <html> being 1.
int depthOf(const xmlNode* root)
{
    // depth tracks the level of node during a stackless pre-order walk. The walk goes down into
    // children; otherwise it climbs parents until one has a next sibling. For
    // <html><body><p>x</p></body></html>: html holds body (1), body holds p (2), p holds the text
    // (3), and the text holds nothing, so the result is 3.
    int depth = 1;
    int deepest = 1;
    const xmlNode* node = root;
    while (node) {
        // Only an element with children raises deepest and is entered, so an empty leaf element
        // does not count as holding something.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            deepest = std::max(deepest, depth);
            node = node->children;
            ++depth;
            continue;
        }
        // Each step up lowers depth, so depth stays the level of whichever node the walk is on.
        while (node && node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        // Returning to root, or running out of parents, ends the walk, so siblings of root itself
        // are never visited.
        if (!node || node == root)
            break;
        node = node->next;
    }
    return deepest;
}

// Uses the same stackless walk as depthOf and counts root too if it matches; the comparison is on
// the raw UTF-8 name, so it is case-sensitive.
int count(const xmlNode* root, const char* name)
{
    int found = 0;
    const xmlNode* node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && std::strcmp(latin(node->name), name) == 0)
            ++found;
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && node != root && !node->next)
            node = node->parent;
        if (!node || node == root)
            break;
        node = node->next;
    }
    return found;
}

QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // QByteArray{1, low} is the size-and-fill constructor, giving one byte of value low, not a
        // two-element list.
        bytes += littleEndian ? QByteArray{1, low} + high : QByteArray{1, high} + low;
    }
    return bytes;
}

} // namespace

// Each foo_data/foo pair is a data-driven QtTest: the _data slot declares columns and adds rows,
// and QtTest runs foo once per row, with QFETCH reading that row.
class TestHtmlParse : public QObject {
    Q_OBJECT

private slots:
    void treeAsBrowsersBuildIt_data();
    void treeAsBrowsersBuildIt();
    void encodings_data();
    void encodings();
    void deepPagesKeepAllTheirText_data();
    void deepPagesKeepAllTheirText();
    void piecesDoNotMatter_data();
    void piecesDoNotMatter();
    void stopEndsABigParse();
    void thousandsOfAttributes();
    void titleAndTextareaHoldText_data();
    void titleAndTextareaHoldText();
    void fontSizesStayInRange_data();
    void fontSizesStayInRange();
};

// The rows cover the implied end tags and tree repairs of HTML5 tree construction. These include
// <dt>, <dd> and <li> closing their open siblings and whatever lies between, and <b> reopened
// after a block or a new <dd>. They also cover a nested <a> being split, tables gaining <tbody>,
// <tr> and <colgroup> with stray content moved before them, and the head ending at an unknown
// element.
void TestHtmlParse::treeAsBrowsersBuildIt_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("body");

    // Each <dt> or <dd> closes the <dt> or <dd> still open, so "a<dd>b<dd>c" yields siblings
    // rather than nested items.
    QTest::newRow("dd after dd") << QByteArray("<dl><dt>a<dd>b<dd>c<dt>d<dd>e</dl>")
                                 << "<dl><dt>a</dt><dd>b</dd><dd>c</dd><dt>d</dt><dd>e</dd></dl>";
    QTest::newRow("javadoc's definitions")
        << QByteArray("<DL><DT>t<DD>one<DD><DL><DT>p<DD>x<DD>y<DT>r<DD>z</DL></DD></DL>")
        << "<dl><dt>t</dt><dd>one</dd><dd><dl><dt>p</dt><dd>x</dd><dd>y</dd><dt>r</dt><dd>z</dd>"
           "</dl></dd></dl>";
    QTest::newRow("dt after dt") << QByteArray("<dl><dt>a<dt>b<dd>c</dl>")
                                 << "<dl><dt>a</dt><dt>b</dt><dd>c</dd></dl>";
    // The second <dd> closes both the <div> and the first <dd>, leaving the div empty where it
    // stood.
    QTest::newRow("dd closes what lies between")
        << QByteArray("<dl><dt>t<dd>one<div><dd>two</div></dl>")
        << "<dl><dt>t</dt><dd>one<div/></dd><dd>two</dd></dl>";
    QTest::newRow("bold goes on in the next dd")
        << QByteArray("<dl><dt>t<dd><b>one<dd>two</b></dl>")
        << "<dl><dt>t</dt><dd><b>one</b></dd><dd><b>two</b></dd></dl>";
    QTest::newRow("li closes what lies between")
        << QByteArray("<ul><li>a<div><li>b</div></ul>") << "<ul><li>a<div/></li><li>b</li></ul>";
    QTest::newRow("a block closes the paragraph around bold")
        << QByteArray("<p><b>bold<div>x</div></b>") << "<p><b>bold</b></p><div><b>x</b></div>";
    QTest::newRow("heading after heading")
        << QByteArray("<h1>a<h2>b</h2>") << "<h1>a</h1><h2>b</h2>";
    QTest::newRow("option groups")
        << QByteArray("<select><option>a<optgroup><option>b<optgroup><option>c</select>")
        << "<select><option>a</option><optgroup><option>b</option></optgroup>"
           "<optgroup><option>c</option></optgroup></select>";
    QTest::newRow("only options in a list box")
        << QByteArray("<select><p>a<option>b</select>") << "<select>a<option>b</option></select>";
    // The inner <a> closes the outer one, which keeps an empty <b>. A fresh <b> then wraps the
    // inner anchor and the "x" after it.
    QTest::newRow("a in a") << QByteArray("<a href=1>one<b><a href=2>two</a>x</b>y")
                            << "<a href=\"1\">one<b/></a><b><a href=\"2\">two</a>x</b>y";
    // The heading stays in the anchor, but the blockquote closes it. The anchor reopens empty,
    // with its attributes, inside the blockquote before the new link.
    QTest::newRow("csharpdoc's anchor around a block")
        << QByteArray("<a name=n><h3>t</h3><blockquote><a href=x>y</a></blockquote><hr>")
        << "<a name=\"n\"><h3>t</h3></a><blockquote><a name=\"n\"/><a href=\"x\">y</a>"
           "</blockquote><hr/>";
    // The "/>" keeps this <a> empty here, so the text after it becomes a sibling of the anchor,
    // not its child.
    QTest::newRow("self-closed anchor stays empty")
        << QByteArray("<p><a id=\"x\"/>text</p>") << "<p><a id=\"x\"/>text</p>";
    QTest::newRow("columns in a table")
        << QByteArray("<table><col><col><tr><td>a</table>")
        << "<table><colgroup><col/><col/></colgroup><tbody><tr><td>a</td></tr></tbody></table>";
    QTest::newRow("column after a column group")
        << QByteArray("<table><colgroup><col></colgroup><col><tr><td>a</table>")
        << "<table><colgroup><col/></colgroup><colgroup><col/></colgroup>"
           "<tbody><tr><td>a</td></tr></tbody></table>";
    QTest::newRow("cells without a row") << QByteArray("<table><td>a<td>b</table>")
                                         << "<table><tbody><tr><td>a</td><td>b</td></tr></tbody>"
                                            "</table>";
    // Text that may not stand directly in a table is placed before the table.
    QTest::newRow("text in a table goes before it")
        << QByteArray("<table>x<tr><td>a</table>")
        << "x<table><tbody><tr><td>a</td></tr></tbody></table>";
    QTest::newRow("paragraph in a row goes before the table")
        << QByteArray("<table><tr><td>a</td><p>x</p><td>b</table>")
        << "<p>x</p><table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>";
    // A <table> start tag directly inside a table closes the first one, which stays empty.
    QTest::newRow("table straight in a table")
        << QByteArray("<table><table><tr><td>b</table>")
        << "<table/><table><tbody><tr><td>b</td></tr></tbody></table>";
    // Outside any table, the cell and row tags are dropped and only their text remains.
    QTest::newRow("cells outside a table") << QByteArray("<td>a</td><tr><th>b") << "ab";
    // A <dl> that ends on a term gets an empty <dd>. The rows below show the same for trailing
    // terms, show a leading empty <dd> removed, and show a leading non-empty one given an empty
    // <dt> before it.
    QTest::newRow("term without a definition")
        << QByteArray("<dl><dt>term</dt></dl>") << "<dl><dt>term</dt><dd/></dl>";
    QTest::newRow("last terms without a definition")
        << QByteArray("<dl><dt>a<dt>b<dd>c<dt>d<dt>e</dl>")
        << "<dl><dt>a</dt><dt>b</dt><dd>c</dd><dt>d</dt><dt>e</dt><dd/></dl>";
    QTest::newRow("leading empty definition")
        << QByteArray("<dl><dd></dd><dt>t<dd>d</dl>") << "<dl><dt>t</dt><dd>d</dd></dl>";
    QTest::newRow("leading definition") << QByteArray("<dl><dd>text<dt>t<dd>d</dl>")
                                        << "<dl><dt/><dd>text</dd><dt>t</dt><dd>d</dd></dl>";
    QTest::newRow("definition outside a list")
        << QByteArray("<p>a<dd>x</dd>") << "<p>a</p><dd>x</dd>";
    // Only the one newline right after the start tag is dropped, whether LF, CR LF or CR. Later
    // CRs become LF, and a comment before the newline keeps it.
    QTest::newRow("pre drops its first newline")
        << QByteArray("<pre>\nline\n</pre>") << "<pre>line\\n</pre>";
    QTest::newRow("pre drops one newline only")
        << QByteArray("<pre>\n\nline</pre>") << "<pre>\\nline</pre>";
    QTest::newRow("pre drops a Windows newline")
        << QByteArray("<pre>\r\nx\r\ny\rz</pre>") << "<pre>x\\ny\\nz</pre>";
    QTest::newRow("pre keeps a newline after a comment")
        << QByteArray("<pre><!--c-->\nx</pre>") << "<pre><!--c-->\\nx</pre>";
    QTest::newRow("textarea and listing drop their first newline")
        << QByteArray("<textarea>\nx</textarea><listing>\ny</listing>")
        << "<textarea>x</textarea><listing>y</listing>";
    QTest::newRow("Word's o:p inside its paragraph")
        << QByteArray("<p>a<o:p>b</o:p>c</p>") << "<p>a<o:p>b</o:p>c</p>";
    // Content after </body></html> still lands in the body.
    QTest::newRow("text after the end of the page")
        << QByteArray("<body><p>x</body></html><p>after") << "<p>x</p><p>after</p>";
    QTest::newRow("text before any tag")
        << QByteArray("hello <b>world</b><p>p") << "hello <b>world</b><p>p</p>";
    // Elements the parser does not know, before any body content: browsers end the head there.
    QTest::newRow("main right after the title")
        << QByteArray("<title>t</title><main><h1>n</h1><p>moon</main>")
        << "<main><h1>n</h1><p>moon</p></main>";
    QTest::newRow("navigation before the text")
        << QByteArray("<title>t</title><link rel=stylesheet href=a.css><nav>x</nav><p>moon")
        << "<nav>x</nav><p>moon</p>";
    QTest::newRow("section, then a body")
        << QByteArray("<title>t</title><section>s</section><body><p>b")
        << "<section>s</section><p>b</p>";
}

void TestHtmlParse::treeAsBrowsersBuildIt()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, body);
    QCOMPARE(bodyShape(html), body);
}

// The rows fix the order of detection. A byte order mark comes first, then a <meta> charset or an
// http-equiv declaration within the first 1024 bytes and outside comments, then a choice between
// UTF-8 and Windows-1252. Unknown or refused labels such as ansi, western, utf-7 and cp037 leave
// the page to that same choice.
void TestHtmlParse::encodings_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("body");

    const QString cafe = "<p>Caf\u00e9</p>";
    QTest::newRow("UTF-8") << QByteArray("<p>Caf\xc3\xa9") << cafe;
    // With no mark and no declaration, bytes that are not valid UTF-8 are read as Windows-1252, so
    // 0x80, 0x93 and 0x94 give the euro sign and curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("<p>Caf\xe9 \x80 \x93q\x94")
                                  << "<p>Caf\u00e9 \u20ac \u201cq\u201d</p>";
    // Valid UTF-8 except for a cut final sequence is not taken as UTF-8: the whole page, earlier
    // characters included, reads as Windows-1252.
    QTest::newRow("UTF-8 but for its cut last character")
        << QByteArray("<p>Caf\xc3\xa9 \xe2\x82") << "<p>Caf\u00c3\u00a9 \u00e2\u201a</p>";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF<p>Caf\xc3\xa9") << cafe;
    // A UTF-8 mark fixes the encoding, so bad or cut sequences become U+FFFD instead of switching
    // the page to Windows-1252.
    QTest::newRow("UTF-8 mark, then Windows-1252")
        << QByteArray("\xEF\xBB\xBF<p>Caf\xe9!") << "<p>Caf\ufffd!</p>";
    QTest::newRow("UTF-8 mark, last character cut")
        << QByteArray("\xEF\xBB\xBF<p>ab\xe2\x82") << "<p>ab\ufffd</p>";
    QTest::newRow("UTF-16LE mark")
        << "\xFF\xFE" + utf16("<p>Caf\u00e9 \u20ac", true) << "<p>Caf\u00e9 \u20ac</p>";
    QTest::newRow("UTF-16BE mark") << "\xFE\xFF" + utf16("<p>Caf\u00e9", false) << cafe;
    // A single odd byte left at the end of UTF-16 input becomes one U+FFFD.
    QTest::newRow("UTF-16 with its last byte cut")
        << "\xFF\xFE" + utf16("<p>ab", true) + 'c' << "<p>ab\ufffd</p>";
    // The two bytes form an unpaired high surrogate in little-endian order, which is replaced by
    // U+FFFD while the text around it is kept.
    QTest::newRow("UTF-16 with a lone surrogate")
        << "\xFF\xFE" + utf16("<p>a", true) + QByteArray("\x00\xd8", 2) + utf16("b", true)
        << "<p>a\ufffdb</p>";
    QTest::newRow("Latin-1 read as Windows-1252")
        << QByteArray("<meta charset=iso-8859-1><p>\x93q\x94") << "<p>\u201cq\u201d</p>";
    // A declaration is obeyed even when the bytes would also be valid UTF-8.
    QTest::newRow("Windows-1252 declared on UTF-8")
        << QByteArray("<meta charset=windows-1252><p>Caf\xc3\xa9") << "<p>Caf\u00c3\u00a9</p>";
    QTest::newRow("Windows-1251") << QByteArray("<meta charset=windows-1251><p>\xcf\xf0\xe8")
                                  << "<p>\u041f\u0440\u0438</p>";
    QTest::newRow("KOI8-R in http-equiv")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
                      "<p>\xf0\xd2\xc9")
        << "<p>\u041f\u0440\u0438</p>";
    // The charset inside content counts only alongside http-equiv, so this page falls back to
    // detection and 0xF0 reads as Windows-1252.
    QTest::newRow("content without http-equiv declares nothing")
        << QByteArray("<meta content=\"text/html; charset=koi8-r\"><p>\xf0") << "<p>\u00f0</p>";
    QTest::newRow("Shift_JIS") << QByteArray("<meta charset=shift_jis><p>\x82\xa0")
                               << "<p>\u3042</p>";
    QTest::newRow("Shift_JIS, last character cut")
        << QByteArray("<meta charset=shift_jis><p>a\x82") << "<p>a\ufffd</p>";
    QTest::newRow("unknown label ansi") << QByteArray("<meta charset=\"ansi\"><p>Caf\xe9") << cafe;
    QTest::newRow("unknown label western on UTF-8")
        << QByteArray("<meta charset=western><p>Caf\xc3\xa9") << cafe;
    QTest::newRow("UTF-7, which browsers refuse")
        << QByteArray("<meta charset=utf-7><p>a+AGE-") << "<p>a+AGE-</p>";
    QTest::newRow("EBCDIC, which browsers do not know")
        << QByteArray("<meta charset=cp037><p>Caf\xe9") << cafe;
    // A UTF-8 declaration on bytes that are not UTF-8 does not hold: the page reads as
    // Windows-1252.
    QTest::newRow("UTF-8 declared on Windows-1252")
        << QByteArray("<meta charset=utf-8><p>Caf\xe9") << cafe;
    // utf-16 declared in a page's own ASCII-compatible bytes is read as UTF-8.
    QTest::newRow("UTF-16 declared without a mark")
        << QByteArray("<meta charset=utf-16><p>Caf\xc3\xa9") << cafe;
    QTest::newRow("x-user-defined read as Windows-1252")
        << QByteArray("<meta charset=x-user-defined><p>\x80") << "<p>\u20ac</p>";
    QTest::newRow("the mark outranks the declaration")
        << QByteArray("\xEF\xBB\xBF<meta charset=windows-1251><p>Caf\xc3\xa9") << cafe;
    QTest::newRow("a declaration in a comment is none")
        << QByteArray("<!-- <meta charset=windows-1251> --><p>\xcf") << "<p>\u00cf</p>";
    // The 1100 spaces inside the comment push the <meta> past the first 1024 bytes, so it goes
    // unseen even though it stands outside the comment.
    QTest::newRow("a declaration past 1024 bytes is none")
        << "<!--" + QByteArray(1100, ' ') + "--><meta charset=windows-1251><p>\xcf"
        << "<p>\u00cf</p>";
}

void TestHtmlParse::encodings()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, body);
    QCOMPARE(bodyShape(html), body);
}

// Each row is one tag that is opened on every line, so the nesting grows with the line count.
void TestHtmlParse::deepPagesKeepAllTheirText_data()
{
    QTest::addColumn<QByteArray>("line"); // opened on every line and never closed

    QTest::newRow("fonts") << QByteArray("<font color=red>");
    QTest::newRow("divisions") << QByteArray("<div>");
    QTest::newRow("pictures in tables") << QByteArray("<table><tr><td><img src=a.png>");
}

void TestHtmlParse::deepPagesKeepAllTheirText()
{
    QFETCH(QByteArray, line);
    // Going 500 lines past MaxDepth forces the parse beyond its depth limit.
    const int lines = HtmlDocument::MaxDepth + 500;
    QByteArray html = "<html><body>";
    for (int i = 0; i < lines; ++i)
        html += line + "line " + QByteArray::number(i) + "<br>";
    const HtmlDocument page = HtmlDocument::parse(html);
    QVERIFY(!page.isNull());
    // The page must be reported as flattened, yet keep every line's text in order up to the last
    // line, keep every <br>, and nest no element deeper than MaxDepth.
    QVERIFY(page.isFlattened());
    const QString text = textOf(page.root());
    QCOMPARE(text.count("line "), lines);
    QVERIFY(text.endsWith("line " + QString::number(lines - 1)));
    QCOMPARE(count(page.root(), "br"), lines);
    QVERIFY(depthOf(page.root()) <= HtmlDocument::MaxDepth);
}

// Each row gives the decoder's encoding and bytes with constructs that a piece boundary could cut.
// These are conditional and odd comment forms, end tags with spaces, quoted '>' in values, too
// many attributes, broken or cut multi-byte sequences, a UTF-16 surrogate pair and a trailing CR.
void TestHtmlParse::piecesDoNotMatter_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    // Every value is a quoted '>', so a filter that took it for the end of the tag would give
    // different output depending on the split.
    QByteArray attributes = "<p";
    for (int i = 0; i < MarkupFilter::MaxAttributes + 10; ++i)
        attributes += " a" + QByteArray::number(i) + "='>'";
    QTest::newRow("marks and comments")
        << QByteArray("UTF-8")
        << QByteArray("<p><![if !x]>1<![endif]><!-- <![endif] --><!---><!-->2<!--a--->3</p>\r\n\r");
    QTest::newRow("end of the page")
        << QByteArray("UTF-8") << QByteArray("<p>x</BODY ></html><script>a</body></script>\r\n");
    QTest::newRow("attributes") << QByteArray("UTF-8") << attributes + " x>y</p>";
    // Valid multi-byte sequences mixed with a stray byte, ending in an unfinished sequence that
    // only the last piece can settle.
    QTest::newRow("broken UTF-8") << QByteArray("UTF-8")
                                  << QByteArray("a\xc3\xa9\xe2\x82\xac\xe9\xf0\x9f\x98");
    // A surrogate pair in little-endian order followed by the single byte 'x', so the input also
    // ends on an odd byte.
    QTest::newRow("UTF-16") << QByteArray("UTF-16LE")
                            << utf16("a\u00e9\u20ac", true) + QByteArray("\x3d\xd8\x00\xde", 4) +
                                   'x';
    QTest::newRow("title and textarea")
        << QByteArray("UTF-8")
        << QByteArray("<title>a < b <i>c</i></TITLE ><textarea><!-- x --></textareax></textarea>");
    // The input ends on a lead byte with no trail byte.
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS")
                               << QByteArray("a\x82\xa0"
                                             "b\x82\xa0\x82");
}

// The page goes to the parser a piece at a time, and a piece may end anywhere.
void TestHtmlParse::piecesDoNotMatter()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bytes);
    // Feeds the bytes in slices of piece bytes through a fresh Decoder and MarkupFilter, and flags
    // the final slice so both flush what they hold. For example, 10 bytes in pieces of 3 give
    // slices at 0, 3, 6 and 9, with the last slice one byte long.
    auto read = [&](qsizetype piece) {
        PageEncoding::Decoder decoder(encoding);
        MarkupFilter filter;
        QByteArray out;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const bool last = at + piece >= bytes.size();
            filter.filter(
                decoder.decode(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)),
                               last),
                last, out);
        }
        return out;
    };
    // The single-piece read is the reference. It must be valid UTF-8, and reads in pieces of 1, 3
    // and 7 bytes must match it byte for byte.
    const QByteArray whole = read(bytes.size());
    QVERIFY(QString::fromUtf8(whole).toUtf8() == whole); // valid UTF-8
    QCOMPARE(read(1), whole);
    QCOMPARE(read(3), whole);
    QCOMPARE(read(7), whole);
}

void TestHtmlParse::stopEndsABigParse()
{
    // Big enough to take seconds, so a parse that ignores the stop fails the time check.
    QByteArray html = "<html><body>";
    const QByteArray paragraph = "<p>Some <b>text</b> with <a href=\"x.htm\">a link</a>.\n";
    // 120 << 20 is 120 MiB of paragraphs; reserving first keeps the append loop from reallocating.
    html.reserve(120 << 20);
    while (html.size() < (120 << 20))
        html += paragraph;
    std::atomic_bool stop{false};
    QElapsedTimer sinceStop;
    // The timer starts just before the flag is set, so latency covers the time from the request
    // until parse returns.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sinceStop.start();
        stop = true;
    });
    const HtmlDocument page = HtmlDocument::parse(html, &stop);
    const qint64 latency = sinceStop.elapsed();
    stopper.join();
    // A stopped parse must report isStopped and give back a null document, not a partial tree.
    QVERIFY(page.isStopped());
    QVERIFY(page.isNull());
    // Loose: a stop is seen within milliseconds, but a busy machine may delay the thread.
    QVERIFY2(latency < 2000, qPrintable(QString::number(latency)));
}

void TestHtmlParse::thousandsOfAttributes()
{
    // libxml2 compares each attribute with all before it: 100,000 take it most of a minute.
    QByteArray html = "<p";
    // Attributes a0 to a99999, each with the value 1.
    for (int i = 0; i < 100000; ++i)
        html += " a" + QByteArray::number(i) + "=1";
    html += ">x</p>";
    QElapsedTimer timer;
    timer.start();
    const HtmlDocument page = HtmlDocument::parse(html);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    // The <p> is expected to be the first child of <body>.
    const xmlNode* p = bodyOf(page)->children;
    // Only the first MaxAttributes attributes are kept: a0 through a(MaxAttributes-1) must be
    // present and the next one must be gone.
    const QByteArray last = "a" + QByteArray::number(MarkupFilter::MaxAttributes - 1);
    const QByteArray dropped = "a" + QByteArray::number(MarkupFilter::MaxAttributes);
    QVERIFY(xmlHasProp(p, xmlText("a0")));
    QVERIFY(xmlHasProp(p, xmlText(last.constData())));
    QVERIFY(!xmlHasProp(p, xmlText(dropped.constData())));
}

// Each row gives the page, the element to look for and the exact text that element must hold.
void TestHtmlParse::titleAndTextareaHoldText_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("text");

    QTest::newRow("markup and a lone <")
        << QByteArray("<title>Fish &amp; <Chips> 5 < 6</title><p>x") << QByteArray("title")
        << "Fish & <Chips> 5 < 6";
    QTest::newRow("a picture") << QByteArray("<TITLE>a <img src=x.png> b</title>")
                               << QByteArray("title") << "a <img src=x.png> b";
    QTest::newRow("a comment") << QByteArray("<title>a<!-- b -->c</title>") << QByteArray("title")
                               << "a<!-- b -->c";
    // End tags of other elements do not end the title, even one whose name begins with "title";
    // "</title >" with a space does.
    QTest::newRow("an end tag of another") << QByteArray("<title>a</b></titles>c</title >")
                                           << QByteArray("title") << "a</b></titles>c";
    // The <p> inside the textarea stays text, and "two" after </textarea> falls outside it.
    QTest::newRow("textarea") << QByteArray("<p><textarea rows=2><p>one</textarea>two")
                              << QByteArray("textarea") << "<p>one";
}

// Browsers read a title's and a textarea's content as text up to their own end tag, references
// decoded: a "<" there starts no tag and no comment.
void TestHtmlParse::titleAndTextareaHoldText()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, element);
    QFETCH(QString, text);
    const HtmlDocument page = HtmlDocument::parse(html);
    // A stackless pre-order search for the first element with the given name. Unlike count, it
    // does not stop at root: it climbs until it finds a next sibling or runs out of parents.
    const xmlNode* node = page.root();
    while (node && !(node->type == XML_ELEMENT_NODE && element == latin(node->name))) {
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent;
        node = node ? node->next : nullptr;
    }
    // Requiring only text-node children shows that nothing inside the element became an element or
    // a comment.
    QVERIFY(node);
    QCOMPARE(textOf(node), text);
    for (const xmlNode* child = node->children; child; child = child->next)
        QCOMPARE(int(child->type), int(XML_TEXT_NODE));
}

// Sizes at both ends of the int range must stay within the scale, every one past the top giving
// 3em and every one past the bottom giving x-small, without wrapping around. Ordinary steps map as
// shown: "+1" gives large and "-2" gives x-small.
void TestHtmlParse::fontSizesStayInRange_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("css");

    QTest::newRow("largest relative") << "+2147483647"
                                      << "font-size:3em";
    QTest::newRow("smallest relative") << "-2147483648"
                                       << "font-size:x-small";
    QTest::newRow("largest absolute") << "2147483647"
                                      << "font-size:3em";
    QTest::newRow("one up") << "+1"
                            << "font-size:large";
    QTest::newRow("two down") << "-2"
                              << "font-size:x-small";
}

void TestHtmlParse::fontSizesStayInRange()
{
    QFETCH(QString, size);
    QFETCH(QString, css);
    QCOMPARE(Html5Rules::presentationalCss("font", "size", size), css);
}

QTEST_APPLESS_MAIN(TestHtmlParse)
#include "tst_htmlparse.moc"
