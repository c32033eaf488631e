#include "book/core/XhtmlWriter.h"

#include "book/core/BookNames.h"
#include "book/core/CssAddresses.h"
#include "book/core/Html5Rules.h"
#include "book/core/HtmlDocument.h"
#include "book/core/PageFacts.h"
#include "book/core/SourceRepairs.h"
#include "book/core/XhtmlMarkup.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <libxml/tree.h>
#include <string_view>

namespace {

using namespace XhtmlMarkup;

class Writer {
public:
    Writer(const AddressRewrite& rewrite, const std::atomic_bool* stop, PageMarkup markup)
        : m_rewrite(rewrite)
        , m_stop(stop)
        , m_html(markup == PageMarkup::Html)
    {
    }

    // What later decisions need to know of the whole tree, found in one pass without recursion:
    // the page's ids, and the elements that hold a block or any text.
    void survey(const xmlNode* root);

    XhtmlPage write(const xmlNode* html, const QString& fallbackTitle);

private:
    void children(const xmlNode* node);
    void writeNode(const xmlNode* node);
    void element(const xmlNode* node);
    void unlinkedPicture(const xmlNode* image);
    void foreign(const xmlNode* node);
    void foreignRoot(const xmlNode* node);
    // The page as a whole: the root element with what it keeps, the head, then the body.
    void document(const xmlNode* html, const QString& title, const QByteArray& bodyStart);
    // Writes what stands in for an element whose essential address leads nowhere; false when
    // the element is still written (an anchor).
    bool replacedWhenUnlinked(const xmlNode* node);
    void tag(const xmlNode* node, const char* name, const QString& css);
    void frameLink(const xmlNode* frame);
    // Writes the attributes of `node` as `name` takes them; returns nothing, fills m_out.
    void attributes(const xmlNode* node, const char* name, QString css);
    void attribute(std::string_view name, const QString& value, bool placeholder = false);
    // The ids of an id-reference attribute that the page has, as the book spells them.
    QString keptIdReferences(std::string_view attribute, const QString& value) const;
    // What an attribute HTML 5 dropped becomes: declarations added to `css` (or to the open
    // table's cells, or to the page's link colours).
    void presentationalAttribute(const char* element, std::string_view attribute,
                                 const QString& value, QString& css);
    void classAndStyle(QString classes, const QString& css, const QString& authorStyle);
    BookAddress address(const xmlNode* node, const char* attribute, const QString& written);
    std::function<QString(const QString&)> cssRewrite() const
    {
        return [this](const QString& written) {
            if (!m_rewrite)
                return written;
            const BookAddress target = m_rewrite(written, false);
            return target.unlink ? QStringLiteral("data:,") : target.address;
        };
    }
    bool holdsBlock(const xmlNode* node) const { return m_holdsBlock.contains(node); }
    bool holdsText(const xmlNode* node) const { return m_holdsText.contains(node); }
    // The class that gives an element the look its presentational markup asked for.
    QString presentationClass(const QString& css);
    // The text of a script or style sheet: escaped for XHTML, as it stands for HTML.
    void scriptText(QByteArray& out, std::string_view text) const;

    const AddressRewrite& m_rewrite;
    const std::atomic_bool* m_stop;
    const bool m_html;
    bool m_rawText = false; // inside a script or style element of an HTML page
    unsigned m_written = 0; // nodes written, to look at m_stop every few thousand
    bool m_stopped = false;
    XhtmlPage m_page;
    QByteArray m_body;
    QByteArray m_head;
    QByteArray* m_out = &m_body;
    QString m_linkColors;
    QSet<QString> m_ids;     // ids written so far
    QSet<QString> m_pageIds; // every id of the page
    QSet<const xmlNode*> m_holdsBlock;
    QSet<const xmlNode*> m_holdsText;
    QHash<QString, QString> m_presentation; // declarations -> class
    QByteArray m_presentationCss;
    QString m_presentationPrefix = QStringLiteral("qp"); // no class of the page starts so
    const xmlNode* m_essentialNode = nullptr;            // its essential address is decided already
    BookAddress m_essential;
    QStringList m_cellCss; // per open table: what its cells take from its border and padding
    bool m_inBody = false;
    int m_phrasing = 0; // open elements that allow phrasing content only
};

void Writer::survey(const xmlNode* root)
{
    const xmlNode* node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlAttr* a = node->properties; a; a = a->next) {
                if (std::strcmp(latin(a->name), "id") == 0 ||
                    (is(node, "a") && std::strcmp(latin(a->name), "name") == 0))
                    m_pageIds.insert(bookId(valueOf(a)));
                if (std::strcmp(latin(a->name), "class") == 0) {
                    for (const QString& name : valueOf(a).simplified().split(u' ')) {
                        while (name.startsWith(m_presentationPrefix))
                            m_presentationPrefix += u'x';
                    }
                }
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            const char* text = latin(node->content);
            while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
                ++text;
            if (*text) {
                for (const xmlNode* up = node->parent; up && !m_holdsText.contains(up);
                     up = up->parent)
                    m_holdsText.insert(up);
            }
        }
        if (node->type == XML_ELEMENT_NODE && Html5Rules::isBlock(latin(node->name))) {
            for (const xmlNode* up = node->parent; up && !m_holdsBlock.contains(up);
                 up = up->parent)
                m_holdsBlock.insert(up);
        }
        while (node && node != root && !node->next) {
            node = node->parent;
            if (node && node->type == XML_ELEMENT_NODE && node != root &&
                Html5Rules::isBlock(latin(node->name))) {
                for (const xmlNode* up = node->parent; up && !m_holdsBlock.contains(up);
                     up = up->parent)
                    m_holdsBlock.insert(up);
            }
        }
        if (!node || node == root)
            break;
        node = node->next;
    }
}

QString Writer::presentationClass(const QString& css)
{
    auto found = m_presentation.constFind(css);
    if (found != m_presentation.cend())
        return *found;
    const QString name = m_presentationPrefix + QString::number(m_presentation.size() + 1);
    m_presentation.insert(css, name);
    // Browsers rank presentational attributes below every author rule. These rules come before
    // the author's styles, so the author's class and id rules win over them; :where(), which
    // would let type rules win too, is refused by EPUB checkers.
    // Kept as it stands, and escaped as the page's markup needs when the page is written.
    m_presentationCss += "." + name.toUtf8() + "{" + css.toUtf8() + "}\n";
    return name;
}

BookAddress Writer::address(const xmlNode* node, const char* attribute, const QString& written)
{
    if (m_essentialNode == node && std::strcmp(attribute, essentialAddress(node)) == 0)
        return m_essential;
    const bool hyperlink = addressUse(node, attribute) == AddressUse::Hyperlink;
    const BookAddress decided = m_rewrite ? m_rewrite(written, hyperlink) : BookAddress{written};
    if (!hyperlink && !decided.unlink &&
        BookNames::resolve({}, written).kind == BookNames::Link::External &&
        !written.trimmed().startsWith(u"mailto:", Qt::CaseInsensitive)) {
        m_page.remote = true;
        m_page.remoteAddresses << decided.address;
    }
    return decided;
}

void Writer::attribute(std::string_view name, const QString& value, bool placeholder)
{
    QByteArray& out = *m_out;
    out += ' ';
    out.append(name.data(), qsizetype(name.size()));
    out += "=\"";
    if (placeholder)
        out += value.toUtf8();
    else
        escapeText(out, value, true);
    out += '"';
}

QString Writer::keptIdReferences(std::string_view attr, const QString& value) const
{
    // These name one id, as the book spells it; the others a list of ids.
    const bool one = attr == "for" || attr == "list" || attr == "form" ||
                     attr == "aria-activedescendant" || attr == "aria-details" ||
                     attr == "aria-errormessage";
    const QStringList ids = one ? QStringList{bookId(value.trimmed())}
                                : value.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& id : ids) {
        if (m_pageIds.contains(id))
            kept << id;
    }
    return kept.join(u' ');
}

void Writer::presentationalAttribute(const char* source, std::string_view attr,
                                     const QString& value, QString& css)
{
    if (std::strcmp(source, "table") == 0 && !m_cellCss.isEmpty()) {
        const QString length = Html5Rules::cssLength(value);
        if (attr == "border" && !length.isEmpty() && length != u"0px") {
            css += QStringLiteral(";border:%1 outset").arg(length);
            m_cellCss.last() += QStringLiteral(";border:1px inset");
        } else if (attr == "cellpadding" && !length.isEmpty()) {
            m_cellCss.last() += QStringLiteral(";padding:") + length;
        } else if (attr == "cellspacing" && !length.isEmpty()) {
            css += QStringLiteral(";border-spacing:") + length;
        } else {
            css += u';' + Html5Rules::presentationalCss(source, attr.data(), value);
        }
        return;
    }
    if (std::strcmp(source, "body") == 0 &&
        (attr == "link" || attr == "vlink" || attr == "alink")) {
        const QString color = Html5Rules::cssColor(value);
        const char* state = attr == "link" ? "link" : attr == "vlink" ? "visited" : "active";
        if (!color.isEmpty())
            m_linkColors += QStringLiteral("a:%1{color:%2}").arg(QLatin1String(state), color);
        return;
    }
    css += u';' + Html5Rules::presentationalCss(source, attr.data(), value);
}

void Writer::classAndStyle(QString classes, const QString& css, const QString& authorStyle)
{
    QStringList declarations = css.split(u';', Qt::SkipEmptyParts);
    for (QString& d : declarations)
        d = d.trimmed();
    declarations.removeAll(QString());
    if (!declarations.isEmpty()) {
        const QString presentation = presentationClass(declarations.join(u';'));
        classes = classes.isEmpty() ? presentation : classes + u' ' + presentation;
    }
    if (!classes.isEmpty())
        attribute("class", classes);
    if (!authorStyle.isEmpty())
        attribute("style", authorStyle);
}

void Writer::attributes(const xmlNode* node, const char* name, QString css)
{
    const char* source = latin(node->name);
    QString authorStyle;
    QString classes;
    bool hasId = false;
    for (const xmlAttr* a = node->properties; a; a = a->next)
        hasId = hasId || std::strcmp(latin(a->name), "id") == 0;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const std::string_view attr = latin(a->name);
        const QString value =
            a->children ? QString::fromUtf8(latin(a->children->content)) : QString();
        // A prefix the page never declares ("data-role:x") would leave the page not well-formed.
        const bool prefixed = attr.find(':') != attr.npos;
        if (!xmlName(attr) || attr.substr(0, 5) == "xmlns" ||
            (prefixed && attr != "xml:lang" && attr != "xml:space" && attr != "epub:type"))
            continue;
        if (attr.substr(0, 2) == "on" && !prefixed) {
            m_page.scripted = true;
            attribute(attr, value);
        } else if (attr == "id" || (attr == "name" && std::strcmp(source, "a") == 0 && !hasId)) {
            // A second element with the same id would make the page invalid; links find the
            // first, as browsers do.
            const QString id = bookId(value);
            if (id.isEmpty() || m_ids.contains(id))
                continue;
            m_ids.insert(id);
            attribute("id", id);
        } else if (idReference(attr)) {
            const QString kept = keptIdReferences(attr, value);
            if (!kept.isEmpty())
                attribute(attr, kept);
        } else if (attr == "class") {
            classes = value.simplified();
        } else if (attr == "style") {
            authorStyle = m_rewrite ? rewriteCss(value.trimmed(), cssRewrite()) : value.trimmed();
        } else if (addressUse(node, attr.data()) != AddressUse::None) {
            const BookAddress decided = address(node, attr.data(), value);
            if (decided.unlink)
                continue;
            if (attr == "background") {
                QString quoted = decided.address;
                quoted.replace(u'"', QStringLiteral("%22"));
                css += QStringLiteral(";background-image:url(\"%1\")").arg(quoted);
            } else if (Html5Rules::allowedAttribute(name, attr.data())) {
                attribute(attr, decided.address, decided.placeholder);
            }
        } else if (globalAttribute(attr)) {
            attribute(attr, value);
        } else {
            const bool number =
                !value.isEmpty() &&
                std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
            // A length that is not a number of pixels has only CSS to go to.
            if ((attr == "width" || attr == "height") && !number)
                css += u';' + Html5Rules::presentationalCss(source, attr.data(), value);
            else if (Html5Rules::allowedAttribute(name, attr.data()))
                attribute(attr, value);
            else
                presentationalAttribute(source, attr, value, css);
        }
    }
    classAndStyle(classes, css, authorStyle);
}

void Writer::children(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child && !m_stopped; child = child->next)
        writeNode(child);
}

void Writer::writeNode(const xmlNode* node)
{
    // A page of many megabytes takes seconds to write; a stop must not wait for its end.
    if (m_stop && (++m_written & 0xFFF) == 0 && m_stop->load())
        m_stopped = true;
    if (m_stopped)
        return;
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && m_rawText)
        scriptText(*m_out, latin(node->content));
    else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        escape(*m_out, latin(node->content), false);
    else if (node->type == XML_ELEMENT_NODE)
        element(node);
}

void Writer::scriptText(QByteArray& out, std::string_view text) const
{
    if (!m_html)
        return escape(out, text, false);
    // What would end the element early keeps its meaning in a script or style sheet as "<\/":
    // the backslash escapes the "/" in strings, regular expressions and CSS alike.
    const QByteArray raw(text.data(), qsizetype(text.size()));
    qsizetype copied = 0;
    for (qsizetype at = raw.indexOf("</"); at >= 0; at = raw.indexOf("</", at + 2)) {
        out += raw.mid(copied, at + 1 - copied);
        out += '\\';
        copied = at + 1;
    }
    out += raw.mid(copied);
}

void Writer::unlinkedPicture(const xmlNode* image)
{
    // Its alt text stands in for it, and keeps its id for the links that lead to it.
    const QString id = bookId(valueOf(findAttribute(image, "id")));
    const bool anchor = !id.isEmpty() && !m_ids.contains(id);
    if (anchor) {
        m_ids.insert(id);
        *m_out += "<span id=\"";
        escapeText(*m_out, id, true);
        *m_out += "\">";
    }
    escapeText(*m_out, valueOf(findAttribute(image, "alt")), false);
    if (anchor)
        *m_out += "</span>";
}

void Writer::foreign(const xmlNode* node)
{
    QByteArray& out = *m_out;
    const QByteArray name = svgName(latin(node->name));
    if (!xmlName(name.constData()) || name.contains(':'))
        return children(node);
    out += '<' + name;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const QByteArray attr = svgName(latin(a->name));
        const bool allowed = xmlName(attr.constData()) && !attr.startsWith("xmlns") &&
                             (!attr.contains(':') || attr == "xlink:href" || attr == "xml:lang");
        if (!allowed)
            continue;
        if (addressUse(node, attr.constData()) != AddressUse::None) {
            const BookAddress target = address(node, attr.constData(), valueOf(a));
            if (target.unlink)
                continue;
            out += ' ' + attr + "=\"";
            if (target.placeholder)
                out += target.address.toUtf8();
            else
                escapeText(out, target.address, true);
            out += '"';
            continue;
        }
        out += ' ' + attr + "=\"";
        escape(out, latin(a->children ? a->children->content : nullptr), true);
        out += '"';
    }
    out += '>';
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            escape(out, latin(child->content), false);
        else if (child->type == XML_ELEMENT_NODE)
            foreign(child);
    }
    out += "</" + name + '>';
}

void Writer::frameLink(const xmlNode* frame)
{
    // A frame set cannot be shown in a book; its frames become links to their pages.
    for (const xmlAttr* a = frame->properties; a; a = a->next) {
        if (std::strcmp(latin(a->name), "src") != 0 || !a->children)
            continue;
        const QString written = QString::fromUtf8(latin(a->children->content));
        const BookAddress target = m_rewrite ? m_rewrite(written, true) : BookAddress{written};
        if (target.unlink) {
            *m_out += "<p>";
            escapeText(*m_out, written, false);
            *m_out += "</p>\n";
            continue;
        }
        *m_out += "<p><a href=\"";
        if (target.placeholder)
            *m_out += target.address.toUtf8();
        else
            escapeText(*m_out, target.address, true);
        *m_out += "\">";
        escapeText(*m_out, written, false);
        *m_out += "</a></p>\n";
    }
}

void Writer::foreignRoot(const xmlNode* node)
{
    const bool svg = is(node, "svg");
    (svg ? m_page.svg : m_page.mathml) = true;
    QByteArray start = svg ? "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                           : "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    const qsizetype at = m_out->size();
    foreign(node);
    m_out->replace(at, svg ? 4 : 5, start);
}

bool Writer::replacedWhenUnlinked(const xmlNode* node)
{
    // A link that leads nowhere keeps its text; one that is also an anchor stays an anchor, as
    // <a> without href may be.
    if (is(node, "a")) {
        if (findAttribute(node, "id") || findAttribute(node, "name"))
            return false;
        children(node);
    } else if (is(node, "img")) {
        unlinkedPicture(node);
    } else if (is(node, "object")) {
        // Its fallback stands in for it; its parameters mean nothing outside it.
        for (const xmlNode* child = node->children; child; child = child->next) {
            if (!is(child, "param"))
                writeNode(child);
        }
    }
    return true;
}

void Writer::tag(const xmlNode* node, const char* name, const QString& css)
{
    QByteArray& out = *m_out;
    out += '<';
    out += name;
    attributes(node, name, css);
    if (voidElement(name)) {
        out += "/>";
        return;
    }
    out += '>';
    const bool phrasing = Html5Rules::holdsPhrasingOnly(name);
    m_phrasing += phrasing;
    m_rawText = m_html && (is(node, "style") || is(node, "script"));
    if (is(node, "style") && m_rewrite)
        scriptText(out, rewriteCss(SourceRepairs::repairCss(textOf(node)), cssRewrite())
                            .toUtf8()
                            .toStdString());
    else
        children(node);
    m_rawText = false;
    m_phrasing -= phrasing;
    out += "</";
    out += name;
    out += '>';
}

void Writer::element(const xmlNode* node)
{
    const char* source = latin(node->name);
    if (is(node, "svg") || is(node, "math"))
        return foreignRoot(node);
    if (is(node, "frame"))
        return frameLink(node);
    if (is(node, "frameset") || is(node, "head") || is(node, "body") || is(node, "html"))
        return children(node);
    if (is(node, "title"))
        return;
    if (is(node, "noscript"))
        return m_inBody ? children(node) : void();
    if (is(node, "meta")) {
        bool named = false;
        for (const xmlAttr* a = node->properties; a; a = a->next)
            named = named || std::strcmp(latin(a->name), "name") == 0;
        if (!named || m_inBody)
            return;
    }
    const Html5Rules::ElementRule rule = Html5Rules::element(source);
    if (rule.action == Html5Rules::Action::Drop)
        return;
    if (rule.action == Html5Rules::Action::Unwrap)
        return children(node);
    if (const char* essential = essentialAddress(node)) {
        if (const xmlAttr* a = findAttribute(node, essential)) {
            m_essential = address(node, essential, valueOf(a));
            m_essentialNode = node;
            if (m_essential.unlink && replacedWhenUnlinked(node))
                return;
        }
    }
    // Inside a paragraph HTML5 allows no block: a simple one keeps its text after a line
    // break, which is how it looked; a <font> there stays inline.
    if (m_phrasing > 0 && Html5Rules::isSimpleBlock(source) && !is(node, "font")) {
        // Word's empty <o:p></o:p> reaches here as an empty paragraph: it shows nothing.
        if (!holdsText(node) && !hasElementInside(node))
            return;
        *m_out += "<br/>";
        return children(node);
    }
    const char* name = rule.name ? rule.name : source;
    if (is(node, "font"))
        name = m_phrasing == 0 && holdsBlock(node) ? "div" : "span";
    if (is(node, "script"))
        m_page.scripted = true;
    QString css = rule.css ? QString::fromLatin1(rule.css) : QString();
    if ((is(node, "td") || is(node, "th")) && !m_cellCss.isEmpty())
        css += m_cellCss.last();
    // Style sheets found in the body belong in the head in XHTML.
    QByteArray* const outer = m_out;
    if (m_inBody && (is(node, "style") || is(node, "link")))
        m_out = &m_head;
    const bool table = is(node, "table");
    if (table)
        m_cellCss << QString();
    tag(node, name, css);
    if (table)
        m_cellCss.removeLast();
    m_out = outer;
}

XhtmlPage Writer::write(const xmlNode* html, const QString& fallbackTitle)
{
    const xmlNode* head = nullptr;
    const xmlNode* body = nullptr;
    QString title;
    if (html && !is(html, "html")) {
        body = html; // a tree without an <html> around it is all body
        html = nullptr;
    }
    if (html) {
        for (const xmlNode* child = html->children; child; child = child->next) {
            if (is(child, "head"))
                head = child;
            else if (is(child, "body") || is(child, "frameset"))
                body = child;
        }
    }
    if (head) {
        for (const xmlNode* child = head->children; child; child = child->next) {
            if (is(child, "title") && title.isEmpty())
                title = textOf(child).simplified();
        }
        m_out = &m_head;
        children(head);
    }
    QByteArray bodyStart = "<body";
    m_out = &bodyStart;
    if (body && is(body, "body"))
        attributes(body, "body", {});
    else if (body && !is(body, "frameset")) {
        m_out = &m_body;
        m_inBody = true;
        element(body);
    }
    bodyStart += '>';
    m_out = &m_body;
    m_inBody = true;
    if (body && (is(body, "body") || is(body, "frameset")))
        children(body);
    document(html, title.isEmpty() ? fallbackTitle : title, bodyStart);
    return m_page;
}

void Writer::document(const xmlNode* html, const QString& title, const QByteArray& bodyStart)
{
    QByteArray& out = m_page.bytes;
    out.reserve(m_body.size() + m_head.size() + 512);
    out += m_html ? "<!DOCTYPE html>\n<html"
                  : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                    "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                    "xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    if (html) {
        m_out = &out;
        for (const xmlAttr* a = html->properties; a; a = a->next) {
            const std::string_view attr = latin(a->name);
            if ((attr == "lang" || attr == "xml:lang" || attr == "dir") && a->children) {
                out += ' ';
                out += attr.data();
                out += "=\"";
                escape(out, latin(a->children->content), true);
                out += '"';
            } else if (attr == "id" && !m_ids.contains(bookId(valueOf(a)))) {
                // Links to the page's top name it.
                out += " id=\"";
                escapeText(out, bookId(valueOf(a)), true);
                out += '"';
            }
        }
    }
    out += m_html ? ">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" : ">\n<head>\n<title>";
    escapeText(out, title, false);
    out += "</title>\n";
    // Before the author's own styles, which win over them.
    if (!m_linkColors.isEmpty() || !m_presentationCss.isEmpty()) {
        out += "<style>";
        scriptText(out, m_linkColors.toUtf8().toStdString());
        scriptText(out, m_presentationCss.toStdString());
        out += "</style>\n";
    }
    out += m_head;
    out += "</head>\n";
    out += bodyStart;
    out += m_body;
    out += "</body>\n</html>\n";
}

} // namespace

XhtmlPage writeXhtml(const HtmlDocument& page, const QString& fallbackTitle,
                     const AddressRewrite& rewrite, const std::atomic_bool* stop, PageMarkup markup)
{
    Writer writer(rewrite, stop, markup);
    writer.survey(page.root());
    return writer.write(page.root(), fallbackTitle);
}

namespace {

using namespace XhtmlMarkup;

// A small page of our own: the document up to the opening of its body.
XhtmlPage pageUpToBody(const QString& title, PageMarkup markup)
{
    XhtmlPage page;
    page.bytes += markup == PageMarkup::Html
                      ? "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
                      : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n<title>";
    escapeText(page.bytes, title, false);
    page.bytes += "</title>\n</head>\n<body>\n";
    return page;
}

} // namespace

XhtmlPage writeTextPage(const QString& text, const QString& title, PageMarkup markup)
{
    XhtmlPage page = pageUpToBody(title, markup);
    QByteArray& out = page.bytes;
    out += "<pre>";
    escapeText(out, text, false);
    out += "</pre>\n</body>\n</html>\n";
    return page;
}

XhtmlPage writePicturePage(const QString& source, const QString& title, PageMarkup markup)
{
    XhtmlPage page = pageUpToBody(title, markup);
    QByteArray& out = page.bytes;
    out += "<p><img src=\"";
    escapeText(out, source, true);
    out += "\" alt=\"";
    escapeText(out, title, true);
    out += "\"/></p>\n</body>\n</html>\n";
    return page;
}
