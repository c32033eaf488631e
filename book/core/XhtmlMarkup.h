#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

struct _xmlAttr;
struct _xmlNode;
typedef unsigned char xmlChar;

// The small pieces of writing XHTML from libxml2's tree: names, escaping, and the element and
// attribute tables the writer consults.
namespace XhtmlMarkup {

const char* latin(const xmlChar* text);

bool is(const _xmlNode* node, const char* name);

// Appends UTF-8 text with the characters XML needs escaped, leaving out those XML forbids and
// the C1 controls that HTML5 does not allow either.
void escape(QByteArray& out, std::string_view text, bool inAttribute);

void escapeText(QByteArray& out, const QString& text, bool inAttribute);

bool xmlName(std::string_view name);

bool globalAttribute(std::string_view name);

bool voidElement(std::string_view name);

// The HTML parser folds names to lower case; SVG needs these spelt as it defines them.
QByteArray svgName(const char* name);

// Attributes whose value names ids of the same page.
bool idReference(std::string_view attr);

// The address attribute without which an element means nothing in the book.
const char* essentialAddress(const _xmlNode* node);

const _xmlAttr* findAttribute(const _xmlNode* node, const char* name);

QString valueOf(const _xmlAttr* a);

bool hasElementInside(const _xmlNode* node);

} // namespace XhtmlMarkup
