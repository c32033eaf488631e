/*
 * Helpers for writing XHTML from a libxml2 tree: reading libxml2's xmlChar strings as C strings,
 * escaping and filtering UTF-8 text, checking names, and fixed tables of elements and attributes
 * that the writer consults. Nothing here changes the tree or keeps state, apart from two
 * function-local static tables that are built on first use. Every node and attribute is taken
 * read-only, and every string result is a new value.
 */
#include "book/core/XhtmlMarkup.h"

#include <QHash>
#include <QSet>
#include <cstring>
#include <libxml/tree.h>

namespace XhtmlMarkup {

// A null pointer becomes an empty string, so a node's name or content can go straight to strcmp or
// a string_view without a check of its own.
const char* latin(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool is(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(latin(node->name), name) == 0;
}

// Appends UTF-8 text with the characters XML needs escaped, leaving out those XML forbids and
// the C1 controls that HTML5 does not allow either.
void escape(QByteArray& out, std::string_view text, bool inAttribute)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            // Only attribute values need the quote escaped, since they are written inside double
            // quotes; apostrophes are never touched.
            out += inAttribute ? "&quot;" : "\"";
            continue;
        default:
            break;
        }
        // Below 0x20 only tab, newline and carriage return survive; DEL (0x7F) is dropped next.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        if (c == 0x7F)
            continue;
        // The C1 controls U+0080 to U+009F are the UTF-8 pairs C2 80 to C2 9F; both bytes are
        // skipped, so "a\xC2\x85b" becomes "ab".
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        // EF BF BE and EF BF BF encode U+FFFE and U+FFFF; masking the third byte with 0xFE matches
        // both, and all three bytes are skipped.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        // Every other byte, including the rest of any multi-byte sequence, is copied as it stands.
        out += char(c);
    }
}

void escapeText(QByteArray& out, const QString& text, bool inAttribute)
{
    const QByteArray utf8 = text.toUtf8();
    escape(out, std::string_view(utf8.constData(), size_t(utf8.size())), inAttribute);
}

// Accepts ASCII names only: "data-x" and "xml:lang" pass, while "1a", "-a" and "" fail.
bool xmlName(std::string_view name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
        // Letters and underscore may stand anywhere; digits, '-', '.' and ':' only after the first
        // character.
        if (!letter && (i == 0 || !other))
            return false;
    }
    // A colon at either end is refused, so "a:" fails while "a:b" passes.
    return name.front() != ':' && name.back() != ':';
}

bool globalAttribute(std::string_view name)
{
    static const QSet<QByteArray> names = {
        "id",       "class",           "style",      "title",     "lang",     "dir",
        "hidden",   "tabindex",        "accesskey",  "translate", "role",     "draggable",
        "xml:lang", "contenteditable", "spellcheck", "xml:space", "epub:type"};
    // fromRawData wraps the view for the lookup without copying it; any name starting with "aria-"
    // or "data-" counts, and substr on a shorter name just yields a shorter string.
    return names.contains(QByteArray::fromRawData(name.data(), qsizetype(name.size()))) ||
           name.substr(0, 5) == "aria-" || name.substr(0, 5) == "data-";
}

bool voidElement(std::string_view name)
{
    return name == "area" || name == "br" || name == "col" || name == "embed" || name == "hr" ||
           name == "img" || name == "input" || name == "link" || name == "meta" ||
           name == "param" || name == "source" || name == "track" || name == "wbr";
}

// The HTML parser folds names to lower case; SVG needs these spelt as it defines them.
QByteArray svgName(const char* name)
{
    // Keys are the lower-case spellings, mapped to the mixed-case ones SVG defines.
    static const QHash<QByteArray, QByteArray> names = [] {
        QHash<QByteArray, QByteArray> table;
        for (const char* n : {"viewBox",        "preserveAspectRatio",
                              "gradientUnits",  "gradientTransform",
                              "patternUnits",   "patternTransform",
                              "clipPathUnits",  "textLength",
                              "lengthAdjust",   "markerWidth",
                              "markerHeight",   "refX",
                              "refY",           "stdDeviation",
                              "linearGradient", "radialGradient",
                              "clipPath",       "textPath",
                              "foreignObject",  "feGaussianBlur",
                              "feOffset",       "feBlend",
                              "feColorMatrix",  "feMerge",
                              "feMergeNode",    "startOffset",
                              "spreadMethod",   "markerUnits",
                              "maskUnits",      "maskContentUnits",
                              "baseProfile"})
            table.insert(QByteArray(n).toLower(), n);
        return table;
    }();
    const QByteArray lower(name);
    // A name missing from the table comes back lower-cased: "VIEWBOX" gives "viewBox", "Rect"
    // gives "rect".
    return names.value(lower, lower);
}

// Attributes whose value names ids of the same page.
bool idReference(std::string_view attr)
{
    return attr == "for" || attr == "headers" || attr == "list" || attr == "form" ||
           attr == "aria-controls" || attr == "aria-describedby" || attr == "aria-labelledby" ||
           attr == "aria-owns" || attr == "aria-activedescendant" || attr == "aria-details" ||
           attr == "aria-errormessage" || attr == "aria-flowto";
}

// The address attribute without which an element means nothing in the book.
const char* essentialAddress(const xmlNode* node)
{
    if (is(node, "a") || is(node, "area") || is(node, "link"))
        return "href";
    if (is(node, "img") || is(node, "script") || is(node, "iframe") || is(node, "embed") ||
        is(node, "source") || is(node, "track") || is(node, "audio") || is(node, "video"))
        return "src";
    if (is(node, "object"))
        return "data";
    return nullptr;
}

const xmlAttr* findAttribute(const xmlNode* node, const char* name)
{
    // The match is exact and case-sensitive; if a name repeats, only its first attribute is found.
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(latin(a->name), name) == 0)
            return a;
    }
    return nullptr;
}

QString valueOf(const xmlAttr* a)
{
    // Only the attribute's first child node is read; a null attribute, or one with no children,
    // gives a null QString.
    return a && a->children ? QString::fromUtf8(latin(a->children->content)) : QString();
}

bool hasElementInside(const xmlNode* node)
{
    // Only direct children are looked at; text and comment nodes do not count.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return true;
    }
    return false;
}

} // namespace XhtmlMarkup
