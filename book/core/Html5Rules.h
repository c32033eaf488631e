#pragma once

#include <QString>

// How the elements and attributes of old HTML pages become HTML5 that reading systems and
// EPUBCheck accept. Presentational markup turns into the CSS that draws the same.
namespace Html5Rules {

enum class Action {
    Keep,   // an HTML5 element
    Rename, // an old element with an HTML5 stand-in (`name`, plus `css`)
    Unwrap, // the tag goes, its content stays (unknown and prefixed elements)
    Drop,   // the element and its content go (<basefont>, <noembed>, <base> ...)
};

struct ElementRule {
    Action action = Action::Keep;
    const char* name = nullptr; // Rename: the element written instead
    const char* css = nullptr;  // Rename: declarations that keep its look
};

ElementRule element(const char* name);
// Whether HTML5 allows the attribute on the element, leaving aside ids, events and the like.
bool allowedAttribute(const char* element, const char* attribute);
// The CSS for a presentational attribute (align, bgcolor, width, face ...); empty when the
// attribute draws nothing HTML5 cannot say or its value is not understood.
QString presentationalCss(const char* element, const char* attribute, const QString& value);
// A colour as HTML wrote it ("red", "#FF0000", "ff0000") as CSS; empty when it is none.
QString cssColor(const QString& value);
// A length as HTML wrote it ("20", "50%") as CSS; empty when it is none.
QString cssLength(const QString& value);
// Elements that start a block in old HTML (and HTML5 does not allow inside a paragraph).
bool isBlock(const char* name);
// Elements whose content HTML5 limits to phrasing: text and inline elements.
bool holdsPhrasingOnly(const char* name);
// Blocks that can give up their tags inside phrasing and keep their text, with a line break.
bool isSimpleBlock(const char* name);

} // namespace Html5Rules
