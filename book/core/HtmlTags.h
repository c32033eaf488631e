#pragma once

#include <array>

struct _xmlNode;

// The elements HTML 5's tree construction treats apart, and the kinds it sorts them into.
namespace HtmlTags {

enum class Tag : unsigned char {
    Other,
    A,
    Address,
    Applet,
    Area,
    Article,
    Aside,
    B,
    Base,
    Basefont,
    Bgsound,
    Big,
    Blockquote,
    Body,
    Br,
    Button,
    Caption,
    Center,
    Code,
    Col,
    Colgroup,
    Dd,
    Details,
    Dialog,
    Dir,
    Div,
    Dl,
    Dt,
    Em,
    Embed,
    Fieldset,
    Figcaption,
    Figure,
    Font,
    Footer,
    Form,
    Frame,
    Frameset,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Head,
    Header,
    Hgroup,
    Hr,
    Html,
    I,
    Iframe,
    Image,
    Img,
    Input,
    Keygen,
    Li,
    Link,
    Listing,
    Main,
    Marquee,
    Math,
    Menu,
    Meta,
    Nav,
    Nobr,
    Noembed,
    Noframes,
    Noscript,
    Object,
    Ol,
    Optgroup,
    Option,
    P,
    Param,
    Plaintext,
    Pre,
    Rb,
    Rp,
    Rt,
    Rtc,
    Ruby,
    S,
    Script,
    Search,
    Section,
    Select,
    Small,
    Source,
    Strike,
    Strong,
    Style,
    Summary,
    Svg,
    Table,
    Tbody,
    Td,
    Template,
    Textarea,
    Tfoot,
    Th,
    Thead,
    Title,
    Tr,
    Track,
    Tt,
    U,
    Ul,
    Wbr,
    Xmp,
    Count
};

// The tag of an element of a parsed page; Other for those not above.
Tag tagOf(const _xmlNode* element);
bool sameName(const _xmlNode* a, const _xmlNode* b);

template <typename T, typename... Ts> bool any(T value, Ts... options)
{
    return ((value == options) || ...);
}

bool heading(Tag tag);
// Elements that stop the search for an element to close, and that the adoption agency will not
// take into a formatting element.
bool special(Tag tag);
// Elements whose look goes on in the next block when a block closes them: <b>, <font> ...
bool formatting(Tag tag);
// Where "has an element in scope" stops looking.
bool scopeBoundary(Tag tag);
bool tableScopeBoundary(Tag tag);
// Elements that close when an end tag or a new element closes what holds them.
bool impliedEnd(Tag tag);
// Table parts that text and misplaced elements cannot stand in.
bool tableish(Tag tag);
// Start tags that close an open paragraph and open a block.
bool block(Tag tag);

} // namespace HtmlTags
