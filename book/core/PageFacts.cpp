/*
 * Gathers, in one pass over a parsed page's element tree, what PageFacts holds: title, language,
 * anchors, every address with whether it loads or links, and a redirect. scanPage hands the root
 * to a Scanner. Its run visits each element in document order, writes references and anchors
 * straight into the shared PageFacts, and keeps the refresh, Content-Language, body links and body
 * size for itself. finish must come after run, as it settles the language fallback and decides the
 * redirect from that kept state. addressUse and relLoads decide, per attribute, whether a value is
 * an address and how it is used.
 */
#include "book/core/PageFacts.h"

#include "book/core/CssAddresses.h"
#include "book/core/XhtmlMarkup.h"

#include <QRegularExpression>
#include <cstring>
#include <libxml/tree.h>

namespace {

using XhtmlMarkup::is;
using XhtmlMarkup::latin;

// The value of the first attribute named exactly `name` that has a value node, read from that node
// alone; empty when there is none.
QString attribute(const xmlNode* node, const char* name)
{
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(latin(a->name), name) == 0 && a->children)
            return QString::fromUtf8(latin(a->children->content));
    }
    return {};
}

// "0; url=next.html" -> "next.html"; empty when the page does not move on at once.
QString refreshAddress(const QString& content)
{
    // Only a zero delay moves on at once: zeros, an optional fraction, ";" or ",", an optional
    // "url=" and an optionally quoted address. "0.5, 'a.html'" gives "a.html"; "5; url=a.html"
    // fails to match and gives an empty string.
    static const QRegularExpression refresh(
        QStringLiteral(R"(^\s*0*(?:\.\d*)?\s*[;,]\s*(?:url\s*=\s*)?["']?([^"']*)["']?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = refresh.match(content);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

class Scanner {
public:
    explicit Scanner(PageFacts& facts)
        : m_facts(facts)
    {
    }

    // Walks the tree without recursion: pages may nest thousands of elements deep.
    void run(const xmlNode* root)
    {
        const xmlNode* node = root;
        while (node) {
            // Only elements are visited and descended into; no other node's children are walked.
            if (node->type == XML_ELEMENT_NODE) {
                visit(node);
                if (node->children) {
                    node = node->children;
                    continue;
                }
            } else if (m_inBody && node->type == XML_TEXT_NODE && m_bodyText < StubText) {
                m_bodyText += qsizetype(std::strlen(latin(node->content)));
            }
            // Climbs past each ancestor that is its parent's last child; reaching root ends the
            // walk, so root's siblings and parents are never visited.
            while (node && node != root && !node->next)
                node = node->parent;
            if (!node || node == root)
                break;
            node = node->next;
        }
    }

    void finish()
    {
        // A Content-Language meta fills lang only when no element carried lang or xml:lang.
        if (m_facts.lang.isEmpty())
            m_facts.lang = m_contentLanguage;
        // A refresh becomes the redirect only on a stub: no picture or other content element in
        // the body, and under StubText bytes of body text.
        if (m_refresh.isEmpty() || m_bodyContent || m_bodyText >= StubText)
            return;
        // Every body link must point where the refresh does, fragment aside: refresh "next.html"
        // with a link "next.html#top" is a redirect, and a link to "other.html" is not. A body
        // with no links passes.
        for (const QString& link : std::as_const(m_bodyLinks)) {
            if (link.section(u'#', 0, 0) != m_refresh.section(u'#', 0, 0))
                return;
        }
        m_facts.redirect = m_refresh;
    }

private:
    void visit(const xmlNode* node)
    {
        const char* name = latin(node->name);
        if (is(node, "body"))
            m_inBody = true;
        // Only the first <title> counts.
        if (is(node, "title") && m_facts.title.isEmpty())
            m_facts.title = textOf(node).simplified();
        // Addresses inside <style> text and style attributes are recorded as loads, never as
        // hyperlinks.
        if (is(node, "style")) {
            for (const QString& url : cssReferences(textOf(node)))
                m_facts.references.append({url, false});
        }
        if (is(node, "meta"))
            meta(node);
        if (m_inBody && (is(node, "img") || is(node, "object") || is(node, "embed") ||
                         is(node, "video") || is(node, "iframe") || is(node, "svg")))
            m_bodyContent = true;
        // The first element in document order with lang, or failing that xml:lang, sets the
        // language; lang wins on the same element.
        if (m_facts.lang.isEmpty()) {
            m_facts.lang = attribute(node, "lang");
            if (m_facts.lang.isEmpty())
                m_facts.lang = attribute(node, "xml:lang");
        }
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            const char* attr = latin(a->name);
            const QString value =
                a->children ? QString::fromUtf8(latin(a->children->content)) : QString();
            // An <a> with both keeps its id alone in the book.
            if (std::strcmp(attr, "id") == 0 ||
                (std::strcmp(attr, "name") == 0 && std::strcmp(name, "a") == 0 &&
                 attribute(node, "id").isEmpty())) {
                // An <a> whose id is absent or has no value falls back to its name; attribute
                // reports both cases alike.
                m_facts.anchors.insert(bookId(value));
            } else if (std::strcmp(attr, "style") == 0) {
                for (const QString& url : cssReferences(value))
                    m_facts.references.append({url, false});
            } else if (const AddressUse use = addressUse(node, attr); use != AddressUse::None) {
                m_facts.references.append({value, use == AddressUse::Hyperlink});
                // Only hyperlinks inside the body are kept, trimmed, for finish to compare with
                // the refresh.
                if (m_inBody && use == AddressUse::Hyperlink)
                    m_bodyLinks << value.trimmed();
            }
        }
    }

    void meta(const xmlNode* node)
    {
        const QString equiv = attribute(node, "http-equiv").trimmed().toLower();
        const QString content = attribute(node, "content");
        // A refresh that yields no address leaves m_refresh empty, so a later one may still count.
        // The address found is also recorded as a hyperlink reference.
        if (equiv == u"refresh" && m_refresh.isEmpty()) {
            m_refresh = refreshAddress(content);
            if (!m_refresh.isEmpty())
                m_facts.references.append({m_refresh, true});
        } else if (equiv == u"content-language" && m_contentLanguage.isEmpty()) {
            // Only the first language of a list is used: "en-GB, fr" gives "en-GB".
            m_contentLanguage = content.section(u',', 0, 0).trimmed();
        }
    }

    PageFacts& m_facts;
    QString m_refresh;
    QString m_contentLanguage;
    QStringList m_bodyLinks;
    bool m_inBody = false;
    // A page that moves on holds a sentence or two saying where to; more is a page to read.
    static constexpr qsizetype StubText = 300;
    qsizetype m_bodyText = 0;
    bool m_bodyContent = false; // pictures and other things a stub never shows
};

// True when any word of rel, in any case, names something fetched: "alternate stylesheet" loads,
// while "next" falls through to Hyperlink.
bool relLoads(const QString& rel)
{
    for (const QString& word : rel.toLower().simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"stylesheet" || word == u"icon" || word == u"preload" ||
            word == u"apple-touch-icon" || word == u"modulepreload" || word == u"manifest" ||
            word == u"mask-icon")
            return true;
    }
    return false;
}

} // namespace

PageFacts scanPage(const HtmlDocument& page)
{
    PageFacts facts;
    const xmlNode* root = page.root();
    // A page with no root gives facts that are all empty.
    if (!root)
        return facts;
    Scanner scanner(facts);
    scanner.run(root);
    scanner.finish();
    return facts;
}

AddressUse addressUse(const xmlNode* element, const char* attr)
{
    const char* name = latin(element->name);
    // href and xlink:href are followed on a and area and load on image, use and feimage;
    // xlink:href anywhere else, and href on elements other than link, is no address. Names are
    // compared exactly, case included.
    if (std::strcmp(attr, "href") == 0 || std::strcmp(attr, "xlink:href") == 0) {
        if (std::strcmp(name, "a") == 0 || std::strcmp(name, "area") == 0)
            return AddressUse::Hyperlink;
        // Drawings inside a page load pictures and parts of other drawings.
        if (std::strcmp(name, "image") == 0 || std::strcmp(name, "use") == 0 ||
            std::strcmp(name, "feimage") == 0)
            return AddressUse::Loads;
        if (std::strcmp(attr, "xlink:href") == 0)
            return AddressUse::None;
        if (std::strcmp(name, "link") == 0)
            return relLoads(attribute(element, "rel")) ? AddressUse::Loads : AddressUse::Hyperlink;
        return AddressUse::None;
    }
    // src and background load on any element, poster only on video, data only on object.
    if (std::strcmp(attr, "src") == 0 || std::strcmp(attr, "background") == 0)
        return AddressUse::Loads;
    if (std::strcmp(attr, "poster") == 0)
        return std::strcmp(name, "video") == 0 ? AddressUse::Loads : AddressUse::None;
    if (std::strcmp(attr, "data") == 0)
        return std::strcmp(name, "object") == 0 ? AddressUse::Loads : AddressUse::None;
    return AddressUse::None;
}

QString bookId(QString id)
{
    // Each white-space character becomes "_": "my note" becomes "my_note".
    for (QChar& c : id) {
        if (c.isSpace())
            c = u'_';
    }
    return id;
}
