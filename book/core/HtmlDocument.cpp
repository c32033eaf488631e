#include "book/core/HtmlDocument.h"

#include "project/core/CodePage.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <mutex>

namespace {

const char* latin(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// libxml2 sets up its tables once; doing it before any thread parses keeps parsing thread-safe.
void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // the decoder works only when its result is used
    return !decoder.hasError();
}

// The charset a page declares near its start, in a <meta> element, as browsers look for it.
QByteArray declaredCharset(const QByteArray& bytes)
{
    static const QRegularExpression meta(
        QStringLiteral(R"re(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_:.+-]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(2048));
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Word's pages hold "<![if !supportLists]>" and "<![endif]>" around text that browsers show;
// browsers drop the two marks and keep what lies between, while the parser would keep the marks
// as text. Word also writes "<!--[if gte mso 9]>...<![endif]-->", a real comment that must stay
// whole: a mark found inside it is no mark. One pass, so pages full of marks stay fast.
void dropDownlevelConditionals(QByteArray& text)
{
    if (!text.contains("<!"))
        return;
    QByteArray kept;
    kept.reserve(text.size());
    const qsizetype size = text.size();
    qsizetype copied = 0;
    qsizetype at = text.indexOf('<');
    while (at >= 0 && at + 3 < size) {
        if (text.at(at + 1) == '!' && text.at(at + 2) == '-' && text.at(at + 3) == '-') {
            // "<!-->" and "<!--->" close at once in browsers, but the parser would read on to
            // the next "-->": they go, being empty.
            qsizetype end = at + 4;
            const bool empty = (end < size && text.at(end) == '>') ||
                               (end + 1 < size && text.at(end) == '-' && text.at(end + 1) == '>');
            if (empty) {
                end = text.indexOf('>', end) + 1;
                kept.append(text.constData() + copied, at - copied);
                copied = end;
            } else {
                end = text.indexOf("-->", at + 4);
                if (end < 0)
                    break; // an unclosed comment runs to the end of the page
                end += 3;
            }
            at = text.indexOf('<', end);
            continue;
        }
        if (text.at(at + 1) == '!' && text.at(at + 2) == '[') {
            qsizetype word = at + 3;
            while (word < size && (text.at(word) == ' ' || text.at(word) == '\t'))
                ++word;
            const QByteArray mark = text.mid(word, 5).toLower();
            if (mark.startsWith("if") || mark.startsWith("endif")) {
                // Browsers end such a mark at its first ">".
                const qsizetype end = text.indexOf('>', word);
                if (end < 0)
                    break;
                kept.append(text.constData() + copied, at - copied);
                copied = end + 1;
                at = text.indexOf('<', copied);
                continue;
            }
        }
        at = text.indexOf('<', at + 1);
    }
    if (copied == 0)
        return;
    kept.append(text.constData() + copied, size - copied);
    text = std::move(kept);
}

// The depth of the deepest element, walked without recursion since that depth is unknown.
int depthOf(const xmlNode* root)
{
    int depth = 0;
    int deepest = 0;
    const xmlNode* node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            --depth;
            if (node == root || depth < 0)
                return deepest;
        }
        if (node)
            node = node->next;
    }
    return deepest;
}

} // namespace

QString textOf(const xmlNode* node)
{
    QString text;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += QString::fromUtf8(latin(child->content));
        else if (child->type == XML_ELEMENT_NODE)
            text += textOf(child);
    }
    return text;
}

void HtmlDocument::Free::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

xmlNode* HtmlDocument::root() const
{
    return m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr;
}

HtmlDocument HtmlDocument::parse(const QByteArray& bytes)
{
    initLibxml();
    QByteArray text = bytes;
    QByteArray encoding;
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
        encoding = "UTF-8";
    } else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        encoding = text.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE";
        text.remove(0, 2);
    } else {
        encoding = declaredCharset(text);
        // Browsers read pages that say Latin-1 or ASCII as Windows-1252, and so do we.
        if (encoding == "iso-8859-1" || encoding == "us-ascii" || encoding == "latin1" ||
            encoding == "windows-1252" || encoding == "cp1252")
            encoding.clear();
        // A page in UTF-16 starts with a byte order mark; one that only says so is read as
        // UTF-8 by browsers, since its "<meta" could not have been found otherwise.
        if (encoding.startsWith("utf-16") || encoding.startsWith("utf16") ||
            encoding.startsWith("ucs-2") || encoding == "unicode")
            encoding = "utf-8";
        if (encoding == "utf-8" && !validUtf8(text))
            encoding.clear();
        if (encoding.isEmpty() && !validUtf8(text)) {
            text = CodePage::fromWindows1252(text.constData(), text.size()).toUtf8();
            encoding = "UTF-8";
        }
        if (encoding.isEmpty())
            encoding = "UTF-8";
    }

    dropDownlevelConditionals(text);
    // An empty page still makes a page, as a browser shows an empty one.
    if (text.trimmed().isEmpty())
        text = "<html><body></body></html>";
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC;
    auto read = [&](int extra) {
        xmlDoc* doc = htmlReadMemory(text.constData(), int(text.size()), nullptr,
                                     encoding.constData(), options | extra);
        if (!doc && encoding != "UTF-8") {
            // A charset libxml2 does not know: read it the way pages without one are read.
            const QByteArray utf8 =
                validUtf8(text) ? text
                                : CodePage::fromWindows1252(text.constData(), text.size()).toUtf8();
            doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                 options | extra);
        }
        return doc;
    };
    HtmlDocument page;
    // Pages of unclosed <font> tags nest deeper than the parser's usual limit of 256, where it
    // would drop the rest of the page without a word. Without that limit it goes as deep as the
    // page does, and so would the writing of the page, which recurses: past MaxDepth the page
    // keeps the limit, and is marked as cut.
    page.m_doc.reset(read(XML_PARSE_HUGE));
    if (page.m_doc && depthOf(page.root()) > MaxDepth) {
        page.m_doc.reset(read(0));
        page.m_cut = true;
    }
    return page;
}

QString decodePlainText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    return CodePage::fromWindows1252(bytes.constData(), bytes.size());
}
