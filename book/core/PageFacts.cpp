#include "book/core/PageFacts.h"

#include "book/core/CssAddresses.h"

#include <cstring>
#include <libxml/tree.h>

namespace {

const char* latin(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

QString attribute(const xmlNode* node, const char* name)
{
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(latin(a->name), name) == 0 && a->children)
            return QString::fromUtf8(latin(a->children->content));
    }
    return {};
}

void scan(const xmlNode* node, PageFacts& facts)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const char* name = latin(node->name);
        if (std::strcmp(name, "title") == 0 && facts.title.isEmpty())
            facts.title = textOf(node).simplified();
        if (std::strcmp(name, "style") == 0) {
            for (const QString& url : cssReferences(textOf(node)))
                facts.references.append({url, false});
        }
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            const char* attr = latin(a->name);
            const QString value =
                a->children ? QString::fromUtf8(latin(a->children->content)) : QString();
            if (std::strcmp(attr, "id") == 0 ||
                (std::strcmp(attr, "name") == 0 && std::strcmp(name, "a") == 0))
                facts.anchors.insert(value);
            else if (std::strcmp(attr, "style") == 0) {
                for (const QString& url : cssReferences(value))
                    facts.references.append({url, false});
            } else if (isReferenceAttribute(name, attr))
                facts.references.append({value, isHyperlinkAttribute(name, attr)});
        }
        scan(node->children, facts);
    }
}

} // namespace

PageFacts scanPage(const HtmlDocument& page)
{
    PageFacts facts;
    const xmlNode* root = page.root();
    if (!root)
        return facts;
    if (std::strcmp(latin(root->name), "html") == 0) {
        facts.lang = attribute(root, "lang");
        if (facts.lang.isEmpty())
            facts.lang = attribute(root, "xml:lang");
    }
    scan(root, facts);
    return facts;
}

bool isHyperlinkAttribute(const char* element, const char* attribute)
{
    return std::strcmp(attribute, "href") == 0 &&
           (std::strcmp(element, "a") == 0 || std::strcmp(element, "area") == 0);
}

bool isReferenceAttribute(const char* element, const char* attribute)
{
    if (std::strcmp(attribute, "href") == 0)
        return std::strcmp(element, "a") == 0 || std::strcmp(element, "area") == 0 ||
               std::strcmp(element, "link") == 0;
    if (std::strcmp(attribute, "src") == 0 || std::strcmp(attribute, "background") == 0)
        return true;
    if (std::strcmp(attribute, "poster") == 0)
        return std::strcmp(element, "video") == 0;
    if (std::strcmp(attribute, "data") == 0)
        return std::strcmp(element, "object") == 0;
    return false;
}
