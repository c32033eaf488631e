/*
 * Sends each start and end tag to the handler for the insertion mode of the current open element,
 * and each handler edits the open-element stack and the list of active formatting elements. Start
 * handlers report an Outcome: Reprocess means the stack was changed so that the same tag has to be
 * fed again, usually to the handler of another mode. End handlers return true in the same case,
 * when they closed an enclosing table part but left the end tag itself unhandled. Table-mode
 * handlers pass tags they do not claim to the body handlers with m_foster set, so stray content is
 * placed before the table.
 */
#include "book/core/TreeBuilder.h"

#include <libxml/tree.h>

// How each insertion mode of HTML 5's tree construction takes a start or an end tag.
namespace TreeRepair {

using namespace HtmlTags;

namespace {

// Passed to clearBackTo by the table-mode start handlers; the table body and row modes use the two
// predicates below the same way.
bool tableContext(Tag tag)
{
    return any(tag, Tag::Table, Tag::Template, Tag::Html);
}

bool tableBodyContext(Tag tag)
{
    return any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Template, Tag::Html);
}

bool rowContext(Tag tag)
{
    return any(tag, Tag::Tr, Tag::Template, Tag::Html);
}

} // namespace

// The mode comes from the current open element, so a handler that pops or opens an element also
// changes which handler the next tag reaches. A mode not listed drops the tag.
TreeBuilder::Outcome TreeBuilder::start(xmlNode* node, Tag tag)
{
    switch (current().mode) {
    case Mode::InBody:
        return startInBody(node, tag);
    case Mode::InTable:
        return startInTable(node, tag);
    case Mode::InCaption:
        return startInCaption(node, tag);
    case Mode::InColumnGroup:
        return startInColumnGroup(node, tag);
    case Mode::InTableBody:
        return startInTableBody(node, tag);
    case Mode::InRow:
        return startInRow(node, tag);
    case Mode::InCell:
        return startInCell(node, tag);
    case Mode::InSelect:
        return startInSelect(node, tag);
    case Mode::InSelectInTable:
        return startInSelectInTable(node, tag);
    }
    return Outcome::Ignored;
}

TreeBuilder::Outcome TreeBuilder::startInBody(xmlNode* node, Tag tag)
{
    // A block start closes any open paragraph first, so "<p>a<div>b" makes the div a sibling of
    // the paragraph rather than its child.
    if (block(tag)) {
        closeParagraph();
        return open(node, tag);
    }
    if (heading(tag)) {
        closeParagraph();
        // A heading straight inside a heading is closed, so "<h1>a<h2>b" gives two sibling
        // headings.
        if (heading(current().tag))
            pop();
        return open(node, tag);
    }
    // Document, frame and table-structure tags have no place in body content and are dropped.
    switch (tag) {
    case Tag::Html:
    case Tag::Body:
    case Tag::Frameset:
    case Tag::Head:
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Frame:
    case Tag::Tbody:
    case Tag::Td:
    case Tag::Tfoot:
    case Tag::Th:
    case Tag::Thead:
    case Tag::Tr:
        return Outcome::Ignored;
    case Tag::Base:
    case Tag::Basefont:
    case Tag::Bgsound:
    case Tag::Link:
    case Tag::Meta:
        return leaf(node);
    case Tag::Noframes:
    case Tag::Script:
    case Tag::Style:
    case Tag::Template:
    case Tag::Title:
    case Tag::Iframe:
    case Tag::Noembed:
        return whole(node);
    // The flag is set only when open() really opened the element, so a refused <pre> does not
    // strip the newline from the text that follows.
    case Tag::Pre:
    case Tag::Listing: {
        closeParagraph();
        const Outcome outcome = open(node, tag);
        m_skipNewline = outcome == Outcome::Opened;
        return outcome;
    }
    case Tag::Form:
        // While a form is recorded, a second <form> is dropped; m_form stays set until endInBody
        // sees </form>.
        if (m_form)
            return Outcome::Ignored;
        closeParagraph();
        m_form = node;
        return open(node, tag);
    case Tag::Li:
    case Tag::Dd:
    case Tag::Dt: {
        // Every near() result in these handlers is tested with > 0, so a match at stack position 0
        // counts as none. For "<li>a<li>b" the first item is found and popped before the second
        // opens.
        const int item = near(tag == Tag::Li ? ListItemToClose : DefinitionToClose);
        if (item > 0) {
            // Implied end tags are generated except for the found item's own tag, which popTo then
            // closes together with everything above it.
            generateImpliedEndTags(m_stack[size_t(item)].tag);
            popTo(item);
        }
        closeParagraph();
        return open(node, tag);
    }
    case Tag::Plaintext:
        closeParagraph();
        return whole(node);
    case Tag::Button:
        // A button inside an open button closes the outer one first.
        if (near(ButtonInScope) > 0) {
            generateImpliedEndTags();
            popTo(near(ButtonInScope));
        }
        reconstruct();
        return open(node, tag);
    case Tag::A:
        if (const int a = lastInList(Tag::A); a >= 0) {
            // An <a> inside an open <a> closes it first, as if its end tag had come.
            xmlNode* outer = m_formatting[size_t(a)].node;
            adoptionAgency(Tag::A);
            if (const int listed = listIndexOf(outer); listed >= 0)
                m_formatting.erase(m_formatting.begin() + listed);
            if (const int stillOpen = indexOf(outer); stillOpen > 0)
                eraseAt(stillOpen);
        }
        reconstruct();
        // When the open fails, nothing is added to the formatting list, so the list never holds an
        // element that is not in the tree.
        if (open(node, tag) != Outcome::Opened)
            return Outcome::TooDeep;
        pushFormatting(node, tag);
        return Outcome::Opened;
    case Tag::Nobr:
        // For <nobr>, formatting is rebuilt first, then an open nobr in scope is closed as if by
        // </nobr> and formatting is rebuilt again; the check below skips a third rebuild after the
        // fallthrough.
        reconstruct();
        if (near(NobrInScope) > 0) {
            adoptionAgency(Tag::Nobr);
            reconstruct();
        }
        [[fallthrough]];
    case Tag::B:
    case Tag::Big:
    case Tag::Code:
    case Tag::Em:
    case Tag::Font:
    case Tag::I:
    case Tag::S:
    case Tag::Small:
    case Tag::Strike:
    case Tag::Strong:
    case Tag::Tt:
    case Tag::U:
        if (tag != Tag::Nobr)
            reconstruct();
        if (open(node, tag) != Outcome::Opened)
            return Outcome::TooDeep;
        pushFormatting(node, tag);
        return Outcome::Opened;
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        reconstruct();
        if (open(node, tag) != Outcome::Opened)
            return Outcome::TooDeep;
        // The marker is pushed after the element opens, so formatting elements from before it are
        // not rebuilt inside it; endInBody clears back to this marker on the matching end tag.
        addMarker();
        return Outcome::Opened;
    case Tag::Table:
        closeParagraph();
        return open(node, tag);
    case Tag::Area:
    case Tag::Br:
    case Tag::Embed:
    case Tag::Img:
    case Tag::Image:
    case Tag::Keygen:
    case Tag::Wbr:
    case Tag::Input:
        // These empty elements rebuild formatting first, so in "<p><b>x<p><img>" the image lands
        // inside a reopened <b>.
        reconstruct();
        return leaf(node);
    case Tag::Param:
    // These go in without rebuilding formatting, unlike the group above.
    case Tag::Source:
    case Tag::Track:
        return leaf(node);
    case Tag::Hr:
        closeParagraph();
        return leaf(node);
    case Tag::Textarea:
        dropFirstNewlineOfContent();
        return whole(node);
    case Tag::Xmp:
        closeParagraph();
        reconstruct();
        return whole(node);
    case Tag::Select:
    case Tag::Optgroup:
    case Tag::Option:
        // An <option> or <optgroup> closes an open option first, so "<option>a<option>b" gives
        // sibling options; <select> does not.
        if (tag != Tag::Select && current().tag == Tag::Option)
            pop();
        reconstruct();
        return open(node, tag);
    case Tag::Rb:
    case Tag::Rtc:
        // Inside ruby, <rb> and <rtc> close every implied end tag, while <rp> and <rt> spare an
        // open <rtc> so they can stand inside it.
        if (near(RubyInScope) > 0)
            generateImpliedEndTags();
        return open(node, tag);
    case Tag::Rp:
    case Tag::Rt:
        if (near(RubyInScope) > 0)
            generateImpliedEndTags(Tag::Rtc);
        return open(node, tag);
    case Tag::Math:
    case Tag::Svg:
        reconstruct();
        return whole(node);
    default:
        reconstruct();
        return open(node, tag);
    }
}

TreeBuilder::Outcome TreeBuilder::startInTable(xmlNode* node, Tag tag)
{
    switch (tag) {
    case Tag::Caption:
        clearBackTo(tableContext);
        // The marker keeps formatting opened before the table from being rebuilt inside the
        // caption.
        addMarker();
        return open(node, tag);
    case Tag::Colgroup:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
        clearBackTo(tableContext);
        return open(node, tag);
    case Tag::Col:
        // Columns straight in a table stand in a column group of their own.
        clearBackTo(tableContext);
        openNew("colgroup", Tag::Colgroup);
        // Reprocess feeds the <col> again, now in the mode of the new colgroup.
        return Outcome::Reprocess;
    case Tag::Td:
    case Tag::Th:
    // A row or cell straight in a table gets an implied <tbody>: "<table><tr>" becomes table,
    // tbody, tr.
    case Tag::Tr:
        clearBackTo(tableContext);
        openNew("tbody", Tag::Tbody);
        return Outcome::Reprocess;
    case Tag::Table:
        // A table cannot stand straight in a table: the first ends where the second starts.
        if (near(TableInTableScope) < 0)
            return Outcome::Ignored;
        // popTo closes the outer table, and Reprocess opens the new table after it in the
        // enclosing mode.
        popTo(near(TableInTableScope));
        return Outcome::Reprocess;
    case Tag::Script:
    case Tag::Style:
    case Tag::Template:
        return whole(node);
    case Tag::Form:
        if (m_form)
            return Outcome::Ignored;
        // The form element is inserted and recorded but not pushed, and Closed reports that
        // nothing stays open for its content.
        insertHere(node);
        m_form = node;
        return Outcome::Closed;
    default:
        break;
    }
    if (tag == Tag::Input) {
        const xmlAttr* type = xmlHasProp(node, BAD_CAST "type");
        // Only an input whose type is "hidden", in any letter case such as "HIDDEN", stays in the
        // table; every other input is placed before the table.
        if (type && type->children && type->children->content &&
            xmlStrcasecmp(type->children->content, BAD_CAST "hidden") == 0)
            return leaf(node);
    }
    // Anything else inside a table but outside its cells is shown before the table.
    m_foster = true;
    const Outcome outcome = startInBody(node, tag);
    // The flag is cleared whatever the body handler returned.
    m_foster = false;
    return outcome;
}

TreeBuilder::Outcome TreeBuilder::startInTableBody(xmlNode* node, Tag tag)
{
    switch (tag) {
    case Tag::Tr:
        clearBackTo(tableBodyContext);
        return open(node, tag);
    case Tag::Td:
    case Tag::Th:
        clearBackTo(tableBodyContext);
        // A cell straight in a section gets an implied <tr>, then the cell is fed again in row
        // mode.
        openNew("tr", Tag::Tr);
        return Outcome::Reprocess;
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
    case Tag::Table:
        // Without an open section in table scope the tag is dropped; otherwise the section is
        // closed and the tag is taken again in table mode.
        if (near(SectionInTableScope) < 0)
            return Outcome::Ignored;
        clearBackTo(tableBodyContext);
        pop();
        return Outcome::Reprocess;
    default:
        return startInTable(node, tag);
    }
}

TreeBuilder::Outcome TreeBuilder::startInRow(xmlNode* node, Tag tag)
{
    switch (tag) {
    case Tag::Td:
    case Tag::Th: {
        clearBackTo(rowContext);
        const Outcome outcome = open(node, tag);
        // The marker goes in only when the cell opened, so a refused cell leaves no stray marker;
        // endInCell clears back to it.
        if (outcome == Outcome::Opened)
            addMarker();
        return outcome;
    }
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
    case Tag::Tr:
    case Tag::Table:
        // A structural tag inside a row closes the row, and Reprocess hands the tag to table body
        // mode.
        if (near(RowInTableScope) < 0)
            return Outcome::Ignored;
        clearBackTo(rowContext);
        pop();
        return Outcome::Reprocess;
    default:
        return startInTable(node, tag);
    }
}

TreeBuilder::Outcome TreeBuilder::startInCell(xmlNode* node, Tag tag)
{
    if (any(tag, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Td, Tag::Tfoot, Tag::Th,
            Tag::Thead, Tag::Tr)) {
        // A structural tag inside a cell closes the cell only if a cell is in table scope, then
        // the tag is taken again in row mode.
        if (near(CellInTableScope) < 0)
            return Outcome::Ignored;
        closeCell();
        return Outcome::Reprocess;
    }
    return startInBody(node, tag);
}

TreeBuilder::Outcome TreeBuilder::startInCaption(xmlNode* node, Tag tag)
{
    if (any(tag, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Tbody, Tag::Td, Tag::Tfoot, Tag::Th,
            Tag::Thead, Tag::Tr)) {
        // As in a cell, the caption is closed and the tag taken again in table mode.
        if (near(CaptionInTableScope) < 0)
            return Outcome::Ignored;
        closeCaption();
        return Outcome::Reprocess;
    }
    return startInBody(node, tag);
}

TreeBuilder::Outcome TreeBuilder::startInColumnGroup(xmlNode* node, Tag tag)
{
    if (tag == Tag::Col)
        return leaf(node);
    if (tag == Tag::Template)
        return whole(node);
    // Reprocess without a pop would land in this same mode and loop, so when the colgroup is not
    // current the tag is dropped.
    if (current().tag != Tag::Colgroup)
        return Outcome::Ignored;
    pop();
    return Outcome::Reprocess;
}

TreeBuilder::Outcome TreeBuilder::startInSelect(xmlNode* node, Tag tag)
{
    switch (tag) {
    case Tag::Option:
        if (current().tag == Tag::Option)
            pop();
        return open(node, tag);
    case Tag::Optgroup:
    case Tag::Hr:
        if (current().tag == Tag::Option)
            pop();
        // <optgroup> and <hr> close an open option and then an open optgroup, so
        // "<optgroup><option>a<hr>" puts the hr beside the group.
        if (current().tag == Tag::Optgroup)
            pop();
        return tag == Tag::Hr ? leaf(node) : open(node, tag);
    case Tag::Select:
        // A <select> inside a select acts as its end tag: the outer one is closed and the new one
        // is dropped.
        if (near(SelectInSelectScope) > 0)
            popTo(near(SelectInSelectScope));
        return Outcome::Ignored;
    case Tag::Input:
    case Tag::Keygen:
    case Tag::Textarea:
        // Form controls close the select, and Reprocess inserts them after it.
        if (near(SelectInSelectScope) < 0)
            return Outcome::Ignored;
        popTo(near(SelectInSelectScope));
        return Outcome::Reprocess;
    case Tag::Script:
    case Tag::Template:
        return whole(node);
    default:
        // Nothing else belongs in a list box: the tag goes, its text stays.
        return Outcome::Ignored;
    }
}

TreeBuilder::Outcome TreeBuilder::startInSelectInTable(xmlNode* node, Tag tag)
{
    if (any(tag, Tag::Caption, Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr, Tag::Td,
            Tag::Th)) {
        // Table-structure tags close the select, and Reprocess hands them to the table mode below
        // it.
        popTo(near(SelectInSelectScope));
        return Outcome::Reprocess;
    }
    return startInSelect(node, tag);
}

bool TreeBuilder::end(Tag tag, const xmlNode* element)
{
    // A true result asks for the same end tag to be fed again, because the handler only closed an
    // enclosing part.
    switch (current().mode) {
    case Mode::InBody:
        return endInBody(tag, element);
    case Mode::InTable:
        return endInTable(tag, element);
    case Mode::InCaption:
        return endInCaption(tag, element);
    case Mode::InColumnGroup:
        return endInColumnGroup(tag);
    case Mode::InTableBody:
        return endInTableBody(tag, element);
    case Mode::InRow:
        return endInRow(tag, element);
    case Mode::InCell:
        return endInCell(tag, element);
    case Mode::InSelect:
        return endInSelect(tag);
    case Mode::InSelectInTable:
        return endInSelectInTable(tag);
    }
    return false;
}

bool TreeBuilder::endInBody(Tag tag, const xmlNode* element)
{
    if (block(tag) || any(tag, Tag::Button, Tag::Listing, Tag::Pre)) {
        // A stray </p> closes a paragraph only when one is in button scope; it never opens a new
        // one.
        if (tag == Tag::P) {
            // libxml2 keeps no "</p>" without its <p>, where browsers would add an empty one.
            if (near(ParagraphInButtonScope) > 0)
                closeParagraph();
            return false;
        }
        if (!inScope(tag, element))
            return false;
        // Implied end tags are generated, then everything down to and including the matching
        // element is popped, so "<div><span>x</div>" closes both the span and the div.
        generateImpliedEndTags();
        while (current().tag != tag)
            pop();
        pop();
        return false;
    }
    if (heading(tag)) {
        // Any heading end tag closes the nearest heading in scope, so "<h1>x</h2>" ends the h1.
        const int headingIndex = near(HeadingInScope);
        if (headingIndex > 0) {
            generateImpliedEndTags();
            popTo(headingIndex);
        }
        return false;
    }
    switch (tag) {
    case Tag::Body:
    case Tag::Html:
        return false;
    case Tag::Form: {
        xmlNode* form = m_form;
        // m_form is cleared before the scope check, so even a </form> that closes nothing forgets
        // the recorded form.
        m_form = nullptr;
        const int index = form ? indexOf(form) : -1;
        if (index < 0 || !inScope(Tag::Form, element))
            return false;
        generateImpliedEndTags();
        // The form element is removed from the stack by position, not popped to, so elements
        // opened inside it stay open.
        eraseAt(index);
        return false;
    }
    case Tag::Li:
    case Tag::Dd:
    case Tag::Dt: {
        const int item = near(tag == Tag::Li   ? ListItemInScope
                              : tag == Tag::Dd ? DdInScope
                                               : DtInScope);
        if (item > 0) {
            generateImpliedEndTags(tag);
            popTo(item);
        }
        return false;
    }
    case Tag::Applet:
    case Tag::Marquee:
    case Tag::Object:
        if (!inScope(tag, element))
            return false;
        generateImpliedEndTags();
        while (current().tag != tag)
            pop();
        pop();
        // Clears the formatting list back to the marker that startInBody pushed for this element.
        clearToLastMarker();
        return false;
    default:
        break;
    }
    // A formatting end tag goes through the adoption agency; when no matching entry is listed, it
    // falls back to the generic rule.
    if (!formatting(tag) || !adoptionAgency(tag))
        anyOtherEnd(tag, element);
    return false;
}

void TreeBuilder::anyOtherEnd(Tag tag, const xmlNode* element)
{
    // Walks down from the top and stops short of position 0. Tag::Other entries also need the same
    // element name, so unknown elements match only by name.
    for (int i = int(m_stack.size()) - 1; i > 0; --i) {
        const OpenElement& entry = m_stack[size_t(i)];
        if (entry.tag == tag && (tag != Tag::Other || sameName(entry.node, element))) {
            generateImpliedEndTags(tag);
            popTo(i);
            return;
        }
        // The walk stops at the first special element, so in "<span><div>x</span>" the span stays
        // open.
        if (special(entry.tag))
            return;
    }
}

bool TreeBuilder::endInTable(Tag tag, const xmlNode* element)
{
    if (tag == Tag::Table) {
        // </table> closes the table only when one is in table scope.
        if (near(TableInTableScope) > 0)
            popTo(near(TableInTableScope));
        return false;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td,
            Tag::Tfoot, Tag::Th, Tag::Thead, Tag::Tr))
        return false;
    m_foster = true;
    // Any other end tag is handled as in body with fostering on; its result is not passed on.
    endInBody(tag, element);
    m_foster = false;
    return false;
}

bool TreeBuilder::endInTableBody(Tag tag, const xmlNode* element)
{
    if (any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead)) {
        // A section end tag closes the section only if that section is in table scope.
        if (inTableScope(tag)) {
            clearBackTo(tableBodyContext);
            pop();
        }
        return false;
    }
    if (tag == Tag::Table) {
        if (near(SectionInTableScope) < 0)
            return false;
        clearBackTo(tableBodyContext);
        pop();
        // </table> closes the section, and true sends it again to table mode, which closes the
        // table.
        return true;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th,
            Tag::Tr))
        return false;
    return endInTable(tag, element);
}

bool TreeBuilder::endInRow(Tag tag, const xmlNode* element)
{
    if (tag == Tag::Tr || tag == Tag::Table) {
        if (near(RowInTableScope) < 0)
            return false;
        clearBackTo(rowContext);
        pop();
        // </tr> closes the row and is done; </table> closes the row and is fed again in table body
        // mode.
        return tag == Tag::Table;
    }
    if (any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead)) {
        if (!inTableScope(tag) || near(RowInTableScope) < 0)
            return false;
        clearBackTo(rowContext);
        pop();
        // A section end closes the row, then true sends it on to table body mode to close the
        // section.
        return true;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th))
        return false;
    return endInTable(tag, element);
}

bool TreeBuilder::endInCell(Tag tag, const xmlNode* element)
{
    if (any(tag, Tag::Td, Tag::Th)) {
        if (!inTableScope(tag))
            return false;
        generateImpliedEndTags();
        // Pops to the open cell, then clears formatting back to the marker that startInRow added.
        popTo(near(CellInTableScope));
        clearToLastMarker();
        return false;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html))
        return false;
    if (any(tag, Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr)) {
        if (!inTableScope(tag))
            return false;
        // A structural end tag closes the cell, and true sends it on to row mode.
        closeCell();
        return true;
    }
    return endInBody(tag, element);
}

bool TreeBuilder::endInCaption(Tag tag, const xmlNode* element)
{
    if (tag == Tag::Caption || tag == Tag::Table) {
        if (near(CaptionInTableScope) < 0)
            return false;
        closeCaption();
        // Only </table> asks to be fed again once the caption is closed.
        return tag == Tag::Table;
    }
    if (any(tag, Tag::Body, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td, Tag::Tfoot,
            Tag::Th, Tag::Thead, Tag::Tr))
        return false;
    return endInBody(tag, element);
}

bool TreeBuilder::endInColumnGroup(Tag tag)
{
    if (tag == Tag::Col || current().tag != Tag::Colgroup)
        return false;
    pop();
    // </colgroup> is done once popped; any other end tag is fed again in table mode.
    return tag != Tag::Colgroup;
}

bool TreeBuilder::endInSelect(Tag tag)
{
    switch (tag) {
    case Tag::Optgroup:
        // An option straight inside an optgroup is closed first; the size test keeps the
        // second-from-top index above position 0.
        if (current().tag == Tag::Option && m_stack.size() > 2 &&
            m_stack[m_stack.size() - 2].tag == Tag::Optgroup)
            pop();
        if (current().tag == Tag::Optgroup)
            pop();
        return false;
    case Tag::Option:
        if (current().tag == Tag::Option)
            pop();
        return false;
    case Tag::Select:
        if (near(SelectInSelectScope) > 0)
            popTo(near(SelectInSelectScope));
        return false;
    default:
        return false;
    }
}

bool TreeBuilder::endInSelectInTable(Tag tag)
{
    if (any(tag, Tag::Caption, Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr, Tag::Td,
            Tag::Th)) {
        // A table end tag closes the select only if that tag is in table scope, then it is fed
        // again.
        if (!inTableScope(tag))
            return false;
        popTo(near(SelectInSelectScope));
        return true;
    }
    return endInSelect(tag);
}

} // namespace TreeRepair
