/*
 * Maps the elements and attributes of old HTML to HTML5 through fixed lookup tables held in
 * function-local statics that are built on first use and then only read. element() decides for
 * each tag whether it is kept, renamed with some CSS, unwrapped or dropped, and allowedAttribute()
 * checks an attribute against a per-element list. presentationalCss() turns attributes such as
 * align, bgcolor or a font's size into CSS declarations, vetting each value through cssColor,
 * cssLength, safeCssText, listStyle and fontSize and giving empty for values they do not
 * understand. isBlock, holdsPhrasingOnly and isSimpleBlock answer membership questions about
 * content. Every lookup takes the name exactly as given, so comparisons are case-sensitive.
 */
#include "book/core/Html5Rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Html5Rules {

namespace {

using Names = std::unordered_set<std::string_view>;

// Names here are kept unchanged by element(); a name found neither here nor in the old-element
// table is unwrapped.
const Names& html5Elements()
{
    // Built on the first call, which C++ makes thread-safe; the keys view string literals, so they
    // stay valid for the whole run.
    static const Names names = {
        "a",        "abbr",     "address", "area",       "article",  "aside",      "audio",
        "b",        "bdi",      "bdo",     "blockquote", "body",     "br",         "button",
        "canvas",   "caption",  "cite",    "code",       "col",      "colgroup",   "data",
        "datalist", "dd",       "del",     "details",    "dfn",      "dialog",     "div",
        "dl",       "dt",       "em",      "embed",      "fieldset", "figcaption", "figure",
        "footer",   "form",     "h1",      "h2",         "h3",       "h4",         "h5",
        "h6",       "head",     "header",  "hgroup",     "hr",       "html",       "i",
        "iframe",   "img",      "input",   "ins",        "kbd",      "label",      "legend",
        "li",       "link",     "main",    "map",        "mark",     "meta",       "meter",
        "nav",      "noscript", "object",  "ol",         "optgroup", "option",     "output",
        "p",        "param",    "picture", "pre",        "progress", "q",          "rp",
        "rt",       "ruby",     "s",       "samp",       "script",   "section",    "select",
        "small",    "source",   "span",    "strong",     "style",    "sub",        "summary",
        "sup",      "table",    "tbody",   "td",         "template", "textarea",   "tfoot",
        "th",       "thead",    "time",    "title",      "tr",       "track",      "u",
        "ul",       "var",      "video",   "wbr",        "menu",     "svg",        "math"};
    return names;
}

// Old elements with their HTML5 treatment: a Rename carries the element written instead and, for
// some, CSS that keeps the look, while Drop and Unwrap rules carry null for both.
const std::unordered_map<std::string_view, ElementRule>& oldElements()
{
    static const std::unordered_map<std::string_view, ElementRule> rules = {
        {"center", {Action::Rename, "div", "text-align:center"}},
        {"big", {Action::Rename, "span", "font-size:larger"}},
        {"tt", {Action::Rename, "span", "font-family:monospace"}},
        {"strike", {Action::Rename, "s", nullptr}},
        {"acronym", {Action::Rename, "abbr", nullptr}},
        {"nobr", {Action::Rename, "span", "white-space:nowrap"}},
        {"blink", {Action::Rename, "span", nullptr}},
        {"marquee", {Action::Rename, "div", nullptr}},
        {"dir", {Action::Rename, "ul", nullptr}},
        {"listing", {Action::Rename, "pre", nullptr}},
        {"xmp", {Action::Rename, "pre", nullptr}},
        {"plaintext", {Action::Rename, "pre", nullptr}},
        {"layer", {Action::Rename, "div", nullptr}},
        {"ilayer", {Action::Rename, "span", nullptr}},
        {"multicol", {Action::Rename, "div", nullptr}},
        {"image", {Action::Rename, "img", nullptr}},
        {"font", {Action::Rename, "span", nullptr}},
        {"basefont", {Action::Drop, nullptr, nullptr}},
        {"bgsound", {Action::Drop, nullptr, nullptr}},
        {"noembed", {Action::Drop, nullptr, nullptr}},
        {"noframes", {Action::Unwrap, nullptr, nullptr}},
        {"isindex", {Action::Drop, nullptr, nullptr}},
        {"spacer", {Action::Drop, nullptr, nullptr}},
        {"base", {Action::Drop, nullptr, nullptr}},
        {"xml", {Action::Drop, nullptr, nullptr}},
        {"comment", {Action::Drop, nullptr, nullptr}},
    };
    return rules;
}

// The attributes each element keeps; an element with no entry here keeps none of the attributes
// this table decides on.
const std::unordered_map<std::string_view, Names>& elementAttributes()
{
    static const std::unordered_map<std::string_view, Names> table = {
        {"a", {"href", "target", "download", "rel", "hreflang", "type"}},
        {"area", {"alt", "coords", "shape", "href", "target", "download", "rel", "hreflang"}},
        {"img", {"src", "alt", "usemap", "ismap", "crossorigin"}},
        {"link", {"href", "rel", "media", "hreflang", "type", "sizes", "crossorigin"}},
        {"meta", {"name", "content"}},
        {"script", {"src", "type", "async", "defer", "crossorigin"}},
        {"style", {"media", "type"}},
        {"td", {"colspan", "rowspan", "headers"}},
        {"th", {"colspan", "rowspan", "headers", "scope", "abbr"}},
        {"col", {"span"}},
        {"colgroup", {"span"}},
        {"ol", {"start", "reversed", "type"}},
        {"li", {"value"}},
        {"blockquote", {"cite"}},
        {"q", {"cite"}},
        {"del", {"cite", "datetime"}},
        {"ins", {"cite", "datetime"}},
        {"form",
         {"action", "method", "enctype", "name", "target", "accept-charset", "autocomplete",
          "novalidate"}},
        {"input", {"type", "name",      "value",       "checked",  "disabled",  "readonly",
                   "size", "maxlength", "placeholder", "src",      "alt",       "min",
                   "max",  "step",      "pattern",     "required", "autofocus", "autocomplete",
                   "list", "multiple",  "form",        "accept"}},
        {"button", {"type", "name", "value", "disabled", "autofocus", "form"}},
        {"select", {"name", "size", "multiple", "disabled", "required", "autofocus", "form"}},
        {"option", {"value", "selected", "disabled", "label"}},
        {"optgroup", {"label", "disabled"}},
        {"textarea",
         {"name", "rows", "cols", "disabled", "readonly", "maxlength", "placeholder", "required",
          "wrap", "autofocus", "form"}},
        {"label", {"for", "form"}},
        {"fieldset", {"disabled", "name", "form"}},
        {"output", {"for", "name", "form"}},
        {"iframe", {"src", "name", "sandbox", "allowfullscreen"}},
        {"embed", {"src", "type"}},
        {"object", {"data", "type", "name", "usemap", "form"}},
        {"param", {"name", "value"}},
        {"audio", {"src", "controls", "autoplay", "loop", "muted", "preload", "crossorigin"}},
        {"video",
         {"src", "controls", "autoplay", "loop", "muted", "preload", "poster", "crossorigin"}},
        {"source", {"src", "type", "media"}},
        {"track", {"src", "kind", "srclang", "label", "default"}},
        {"map", {"name"}},
        {"time", {"datetime"}},
        {"data", {"value"}},
        {"meter", {"value", "min", "max", "low", "high", "optimum"}},
        {"progress", {"value", "max"}},
        {"details", {"open"}},
        {"dialog", {"open"}},
    };
    return table;
}

// Elements that may carry width and height as plain numbers of pixels.
bool sizedElement(std::string_view name)
{
    // Lets allowedAttribute pass width and height on these elements without listing them in the
    // per-element table.
    return name == "img" || name == "canvas" || name == "video" || name == "iframe" ||
           name == "embed" || name == "object" || name == "input";
}

// Strips a value down to letters, digits, spaces and a few punctuation marks so it can sit inside
// one CSS declaration: semicolons, colons, braces and backslashes go, so the value cannot end the
// declaration. For example "Arial; color:red" becomes "Arial colorred".
QString safeCssText(const QString& value)
{
    static const QRegularExpression unsafe(QStringLiteral(R"([^A-Za-z0-9 #%.,'"_-])"));
    QString text = value;
    text.remove(unsafe);
    return text.trimmed();
}

// The one-letter codes are compared exactly, since "a" and "A" name different styles; only the
// bullet words are compared without regard to case, and anything else gives empty.
QString listStyle(const QString& type)
{
    if (type == u"1")
        return QStringLiteral("decimal");
    if (type == u"a")
        return QStringLiteral("lower-alpha");
    if (type == u"A")
        return QStringLiteral("upper-alpha");
    if (type == u"i")
        return QStringLiteral("lower-roman");
    if (type == u"I")
        return QStringLiteral("upper-roman");
    const QString lower = type.toLower();
    if (lower == u"disc" || lower == u"circle" || lower == u"square")
        return lower;
    return {};
}

// Maps a font size of 1 to 7, or a signed size relative to 3, to a CSS size; empty when the value
// is not a whole number. For example "+2" gives 5, "x-large"; "-1" gives 2, "small"; "9" is
// clamped to 7, "3em"; "-9" becomes -4 and is clamped to 1, "x-small".
QString fontSize(const QString& value)
{
    static const char* const sizes[] = {"x-small", "small",    "medium", "large",
                                        "x-large", "xx-large", "3em"};
    bool ok = false;
    int size = value.trimmed().toInt(&ok);
    if (!ok)
        return {};
    // Relative to 3; clamped first, as "+2147483647" would not fit once 3 is added.
    if (value.trimmed().startsWith(u'+') || value.trimmed().startsWith(u'-'))
        size = std::clamp(size, -7, 7) + 3;
    // Keeps the index into sizes within its seven entries.
    size = std::clamp(size, 1, 7);
    return QStringLiteral("font-size:%1").arg(QLatin1String(sizes[size - 1]));
}

} // namespace

// Any name with a colon, such as o:p, is unwrapped before the tables are consulted.
ElementRule element(const char* name)
{
    if (std::strchr(name, ':'))
        return {Action::Unwrap, nullptr, nullptr};
    const auto old = oldElements().find(name);
    if (old != oldElements().end())
        return old->second;
    // A default ElementRule means Keep, with no name or CSS.
    if (html5Elements().count(name))
        return {};
    // Unknown names lose their tags but keep their content.
    return {Action::Unwrap, nullptr, nullptr};
}

bool allowedAttribute(const char* element, const char* attribute)
{
    const std::string_view attr = attribute;
    // Width and height pass on sized elements although the attribute table does not list them.
    if (sizedElement(element) && (attr == "width" || attr == "height"))
        return true;
    const auto found = elementAttributes().find(element);
    return found != elementAttributes().end() && found->second.count(attr);
}

// Accepts three or six hex digits after '#', six without one, or a word of letters only, which is
// passed on as written. For example "ff0000" gives "#ff0000" and "#F00" stays "#F00", while "f00"
// has no '#' and is not all letters, so it gives empty.
QString cssColor(const QString& value)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})$"));
    static const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
    const QString text = value.trimmed();
    const QRegularExpressionMatch match = hex.match(text);
    if (match.hasMatch() && (text.startsWith(u'#') || text.size() == 6))
        return u'#' + match.captured(1);
    return word.match(text).hasMatch() ? text : QString();
}

// Accepts a non-negative number with an optional '%' or 'px' and always writes a unit, px by
// default: "20" gives "20px" and "50 %" gives "50%", while "-5", "1e3" or "2em" give empty.
QString cssLength(const QString& value)
{
    static const QRegularExpression number(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(%|px)?$)"));
    const QRegularExpressionMatch match = number.match(value.trimmed());
    if (!match.hasMatch())
        return {};
    return match.captured(1) +
           (match.captured(2) == u"%" ? QStringLiteral("%") : QStringLiteral("px"));
}

QString presentationalCss(const char* element, const char* attribute, const QString& value)
{
    // The lower-cased copy serves the keyword tests; the colour, length and text helpers get the
    // original value and trim it themselves, so a colour keeps its case.
    const QString v = value.trimmed().toLower();
    const std::string_view el = element;
    const std::string_view attr = attribute;
    // The align branch always returns, so its order decides: on img, table, object, iframe or
    // embed left and right float, a centred table gets auto margins, the image keywords become
    // vertical-align, and left, right, center or justify anywhere else become text-align. For
    // example <img align=absmiddle> gives vertical-align:middle, and <img align=center> falls
    // through to text-align:center.
    if (attr == "align") {
        const bool floats =
            el == "img" || el == "table" || el == "object" || el == "iframe" || el == "embed";
        if (floats && (v == u"left" || v == u"right"))
            return QStringLiteral("float:") + v;
        if (el == "table" && v == u"center")
            return QStringLiteral("margin-left:auto;margin-right:auto");
        if (floats && (v == u"top" || v == u"middle" || v == u"bottom" || v == u"absmiddle" ||
                       v == u"baseline" || v == u"texttop" || v == u"absbottom"))
            return QStringLiteral("vertical-align:") +
                   (v == u"absmiddle"   ? QStringLiteral("middle")
                    : v == u"texttop"   ? QStringLiteral("text-top")
                    : v == u"absbottom" ? QStringLiteral("bottom")
                                        : v);
        if (v == u"left" || v == u"right" || v == u"center" || v == u"justify")
            return QStringLiteral("text-align:") + v;
        return {};
    }
    if (attr == "valign" && (v == u"top" || v == u"middle" || v == u"bottom" || v == u"baseline"))
        return QStringLiteral("vertical-align:") + v;
    if (attr == "bgcolor") {
        const QString color = cssColor(value);
        return color.isEmpty() ? QString() : QStringLiteral("background-color:") + color;
    }
    // Both the body's text colour and a font's colour set the text colour.
    if ((attr == "text" && el == "body") || (attr == "color" && el == "font")) {
        const QString color = cssColor(value);
        return color.isEmpty() ? QString() : QStringLiteral("color:") + color;
    }
    // A rule is drawn in its colour, so the colour goes to both the foreground and the background.
    if (attr == "color" && el == "hr") {
        const QString color = cssColor(value);
        return color.isEmpty() ? QString()
                               : QStringLiteral("color:%1;background-color:%1").arg(color);
    }
    if (attr == "face" && el == "font") {
        const QString face = safeCssText(value);
        return face.isEmpty() ? QString() : QStringLiteral("font-family:") + face;
    }
    if (attr == "size" && el == "font")
        return fontSize(value);
    if ((attr == "size" && el == "hr")) {
        const QString length = cssLength(value);
        return length.isEmpty() ? QString() : QStringLiteral("height:") + length;
    }
    // The attribute name doubles as the property name, as in width:50%.
    if (attr == "width" || attr == "height") {
        const QString length = cssLength(value);
        return length.isEmpty() ? QString() : QString::fromLatin1(attribute) + u':' + length;
    }
    if (attr == "hspace" || attr == "vspace") {
        const QString length = cssLength(value);
        if (length.isEmpty())
            return {};
        return attr == "hspace" ? QStringLiteral("margin-left:%1;margin-right:%1").arg(length)
                                : QStringLiteral("margin-top:%1;margin-bottom:%1").arg(length);
    }
    // On a table, border gives no CSS here.
    if (attr == "border" && el != "table") {
        const QString length = cssLength(value);
        return length.isEmpty() ? QString() : QStringLiteral("border:%1 solid").arg(length);
    }
    // Any value, on any element, turns wrapping off.
    if (attr == "nowrap")
        return QStringLiteral("white-space:nowrap");
    if (attr == "clear" && el == "br") {
        if (v == u"all" || v == u"both")
            return QStringLiteral("clear:both");
        if (v == u"left" || v == u"right")
            return QStringLiteral("clear:") + v;
        return {};
    }
    // Only ul and li are handled here; the attribute table keeps type on ol as an attribute.
    if (attr == "type" && (el == "ul" || el == "li")) {
        const QString style = listStyle(value.trimmed());
        return style.isEmpty() ? QString() : QStringLiteral("list-style-type:") + style;
    }
    return {};
}

// Includes old block names such as center, dir, listing, xmp and marquee alongside HTML5 ones.
bool isBlock(const char* name)
{
    static const Names blocks = {
        "address", "article", "aside",    "blockquote", "center",  "details",  "dir",
        "div",     "dl",      "fieldset", "figure",     "footer",  "form",     "h1",
        "h2",      "h3",      "h4",       "h5",         "h6",      "header",   "hr",
        "listing", "main",    "menu",     "nav",        "ol",      "p",        "pre",
        "section", "table",   "ul",       "xmp",        "marquee", "multicol", "layer"};
    return blocks.count(name);
}

bool holdsPhrasingOnly(const char* name)
{
    static const Names phrasing = {"p",    "h1",   "h2",  "h3",     "h4",   "h5",     "h6",
                                   "pre",  "span", "b",   "i",      "em",   "strong", "small",
                                   "s",    "cite", "q",   "dfn",    "abbr", "code",   "var",
                                   "samp", "kbd",  "sub", "sup",    "u",    "mark",   "label",
                                   "dt",   "bdo",  "bdi", "legend", "time", "data"};
    return phrasing.count(name);
}

// Includes font, which isBlock does not list.
bool isSimpleBlock(const char* name)
{
    static const Names simple = {"p",       "div",     "center",   "blockquote", "h1",
                                 "h2",      "h3",      "h4",       "h5",         "h6",
                                 "address", "marquee", "multicol", "layer",      "font"};
    return simple.count(name);
}

} // namespace Html5Rules
