/*
 * Maps the element names libxml2 gives a parsed page onto the Tag enumeration, and sorts tags into
 * the groups that tree construction treats alike. tagOf turns a node's name into a Tag through a
 * table it builds once from TagNames. The other functions are membership tests over fixed lists
 * through any, so one tag can belong to several groups, as P is both special and block.
 */
#include "book/core/HtmlTags.h"

#include <libxml/tree.h>
#include <string_view>
#include <unordered_map>

namespace HtmlTags {
namespace {

// Entry i names Tag(i), so the names must stay in the exact order of the enumeration: TagNames[1]
// is "a" for Tag::A and TagNames[2] is "address" for Tag::Address. Entry 0 stands for Other and
// never goes into the lookup table.
constexpr std::array<const char*, size_t(Tag::Count)> TagNames = {
    "",         "a",       "address",  "applet",     "area",      "article",    "aside",
    "b",        "base",    "basefont", "bgsound",    "big",       "blockquote", "body",
    "br",       "button",  "caption",  "center",     "code",      "col",        "colgroup",
    "dd",       "details", "dialog",   "dir",        "div",       "dl",         "dt",
    "em",       "embed",   "fieldset", "figcaption", "figure",    "font",       "footer",
    "form",     "frame",   "frameset", "h1",         "h2",        "h3",         "h4",
    "h5",       "h6",      "head",     "header",     "hgroup",    "hr",         "html",
    "i",        "iframe",  "image",    "img",        "input",     "keygen",     "li",
    "link",     "listing", "main",     "marquee",    "math",      "menu",       "meta",
    "nav",      "nobr",    "noembed",  "noframes",   "noscript",  "object",     "ol",
    "optgroup", "option",  "p",        "param",      "plaintext", "pre",        "rb",
    "rp",       "rt",      "rtc",      "ruby",       "s",         "script",     "search",
    "section",  "select",  "small",    "source",     "strike",    "strong",     "style",
    "summary",  "svg",     "table",    "tbody",      "td",        "template",   "textarea",
    "tfoot",    "th",      "thead",    "title",      "tr",        "track",      "tt",
    "u",        "ul",      "wbr",      "xmp"};

} // namespace

Tag tagOf(const xmlNode* element)
{
    // C++ runs this initialisation once, even when several threads make the first call together;
    // the views point at string literals, which live as long as the program.
    static const std::unordered_map<std::string_view, Tag> tags = [] {
        std::unordered_map<std::string_view, Tag> map;
        for (size_t i = 1; i < TagNames.size(); ++i)
            map.emplace(TagNames[i], Tag(i));
        return map;
    }();
    // libxml2 stores names as unsigned bytes, hence the cast. The match is exact and
    // case-sensitive, so any name not spelled as in TagNames, custom elements included, gives
    // Other.
    const auto found = tags.find(reinterpret_cast<const char*>(element->name));
    return found == tags.end() ? Tag::Other : found->second;
}

bool sameName(const xmlNode* a, const xmlNode* b)
{
    // Compares the names byte for byte, so two elements that both map to Other count as the same
    // only when their names are equal.
    return xmlStrEqual(a->name, b->name);
}

bool heading(Tag tag)
{
    return any(tag, Tag::H1, Tag::H2, Tag::H3, Tag::H4, Tag::H5, Tag::H6);
}

bool special(Tag tag)
{
    // The six headings join through heading rather than being listed again.
    return any(tag, Tag::Address, Tag::Applet, Tag::Area, Tag::Article, Tag::Aside, Tag::Base,
               Tag::Basefont, Tag::Bgsound, Tag::Blockquote, Tag::Body, Tag::Br, Tag::Button,
               Tag::Caption, Tag::Center, Tag::Col, Tag::Colgroup, Tag::Dd, Tag::Details, Tag::Dir,
               Tag::Div, Tag::Dl, Tag::Dt, Tag::Embed, Tag::Fieldset, Tag::Figcaption, Tag::Figure,
               Tag::Footer, Tag::Form, Tag::Frame, Tag::Frameset, Tag::Head, Tag::Header,
               Tag::Hgroup, Tag::Hr, Tag::Html, Tag::Iframe, Tag::Img, Tag::Input, Tag::Keygen,
               Tag::Li, Tag::Link, Tag::Listing, Tag::Main, Tag::Marquee, Tag::Menu, Tag::Meta,
               Tag::Nav, Tag::Noembed, Tag::Noframes, Tag::Noscript, Tag::Object, Tag::Ol, Tag::P,
               Tag::Param, Tag::Plaintext, Tag::Pre, Tag::Script, Tag::Search, Tag::Section,
               Tag::Select, Tag::Source, Tag::Style, Tag::Summary, Tag::Table, Tag::Tbody, Tag::Td,
               Tag::Template, Tag::Textarea, Tag::Tfoot, Tag::Th, Tag::Thead, Tag::Title, Tag::Tr,
               Tag::Track, Tag::Ul, Tag::Wbr, Tag::Xmp) ||
           heading(tag);
}

bool formatting(Tag tag)
{
    return any(tag, Tag::A, Tag::B, Tag::Big, Tag::Code, Tag::Em, Tag::Font, Tag::I, Tag::Nobr,
               Tag::S, Tag::Small, Tag::Strike, Tag::Strong, Tag::Tt, Tag::U);
}

bool scopeBoundary(Tag tag)
{
    return any(tag, Tag::Applet, Tag::Caption, Tag::Html, Tag::Table, Tag::Td, Tag::Th,
               Tag::Marquee, Tag::Object, Tag::Template);
}

bool tableScopeBoundary(Tag tag)
{
    // Only these three stop a table-scope search, a narrower set than scopeBoundary's.
    return any(tag, Tag::Html, Tag::Table, Tag::Template);
}

bool impliedEnd(Tag tag)
{
    return any(tag, Tag::Dd, Tag::Dt, Tag::Li, Tag::Optgroup, Tag::Option, Tag::P, Tag::Rb, Tag::Rp,
               Tag::Rt, Tag::Rtc);
}

bool tableish(Tag tag)
{
    return any(tag, Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr);
}

bool block(Tag tag)
{
    return any(tag, Tag::Address, Tag::Article, Tag::Aside, Tag::Blockquote, Tag::Center,
               Tag::Details, Tag::Dialog, Tag::Dir, Tag::Div, Tag::Dl, Tag::Fieldset,
               Tag::Figcaption, Tag::Figure, Tag::Footer, Tag::Header, Tag::Hgroup, Tag::Main,
               Tag::Menu, Tag::Nav, Tag::Ol, Tag::P, Tag::Search, Tag::Section, Tag::Summary,
               Tag::Ul);
}

} // namespace HtmlTags
