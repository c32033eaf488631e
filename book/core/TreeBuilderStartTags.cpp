/*
 * Routes each start tag to the handler for the insertion mode of the current open element and
 * applies HTML 5's start-tag rules for body, table, caption, column group, table body, row, cell
 * and select modes. Handlers change the open-element stack and the list of active formatting
 * elements, insert elements through open, leaf or whole, and report an Outcome. Reprocess means
 * the stack was changed so the same tag must be fed again, now reaching another mode's handler.
 * Table-mode handlers fall back to the table handler and then to the body handler, the latter with
 * m_foster set so content outside cells is placed before the table.
 */
#include "book/core/TreeBuilder.h"
#include "book/core/XmlText.h"

#include <libxml/tree.h>

// How each insertion mode of HTML 5's tree construction takes a start tag.
namespace TreeRepair {

using namespace HtmlTags;

TreeBuilder::Outcome TreeBuilder::start(xmlNode* node, Tag tag)
{
    // Reading the mode from the current element means every pop or open can change the handler the
    // next tag reaches; an unlisted mode drops the tag.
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
    // Closing the paragraph first makes "<p>x<ul>" put the list beside the paragraph.
    if (block(tag)) {
        closeParagraph();
        return open(node, tag);
    }
    if (heading(tag)) {
        closeParagraph();
        // "<h2>a<h3>b" gives two sibling headings, not a nested one.
        if (heading(current().tag))
            pop();
        return open(node, tag);
    }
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
    case Tag::Pre:
    case Tag::Listing: {
        closeParagraph();
        const Outcome outcome = open(node, tag);
        // The newline skip is armed only after a successful open.
        m_skipNewline = outcome == Outcome::Opened;
        return outcome;
    }
    case Tag::Form:
        if (m_form)
            return Outcome::Ignored;
        closeParagraph();
        m_form = node;
        return open(node, tag);
    case Tag::Li:
    case Tag::Dd:
    case Tag::Dt: {
        // Finds an earlier item to close: "<dt>a<dd>b" ends the term before the definition opens.
        // A hit at stack position 0 counts as none.
        const int item = near(tag == Tag::Li ? ListItemToClose : DefinitionToClose);
        if (item > 0) {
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
        // "<button>a<button>b" closes the first button before the second opens.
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
        // A failed open returns TooDeep before the formatting list is touched.
        if (open(node, tag) != Outcome::Opened)
            return Outcome::TooDeep;
        pushFormatting(node, tag);
        return Outcome::Opened;
    case Tag::Nobr:
        // Rebuilds formatting, then closes an open nobr through the adoption agency and rebuilds
        // again before the shared formatting path below.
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
        // <nobr> has already rebuilt formatting above, so only the other tags do it here.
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
        // The marker fences off earlier formatting until the matching end tag clears back to it.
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
        // Rebuilding first puts "<p><i>x<p><br>" inside a reopened <i>.
        reconstruct();
        return leaf(node);
    case Tag::Param:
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
        // An option or optgroup closes an open option; a select does not.
        if (tag != Tag::Select && current().tag == Tag::Option)
            pop();
        reconstruct();
        return open(node, tag);
    case Tag::Rb:
    case Tag::Rtc:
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
        // The marker stops formatting from before the table being rebuilt inside the caption.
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
        // After the implied colgroup opens, Reprocess feeds the <col> to column group mode.
        openNew("colgroup", Tag::Colgroup);
        return Outcome::Reprocess;
    case Tag::Td:
    case Tag::Th:
    case Tag::Tr:
        clearBackTo(tableContext);
        // "<table><td>" gets an implied tbody, then the cell is fed again in table body mode,
        // which adds an implied row.
        openNew("tbody", Tag::Tbody);
        return Outcome::Reprocess;
    case Tag::Table:
        // A table cannot stand straight in a table: the first ends where the second starts.
        if (near(TableInTableScope) < 0)
            return Outcome::Ignored;
        // Closing the outer table first makes the two tables siblings.
        popTo(near(TableInTableScope));
        return Outcome::Reprocess;
    case Tag::Script:
    case Tag::Style:
    case Tag::Template:
        return whole(node);
    case Tag::Form:
        if (m_form)
            return Outcome::Ignored;
        // Inserted without being pushed, and Closed reports that nothing stays open for its
        // content.
        insertHere(node);
        m_form = node;
        return Outcome::Closed;
    default:
        break;
    }
    if (tag == Tag::Input) {
        const xmlAttr* type = xmlHasProp(node, xmlText("type"));
        // The comparison ignores case, so type="Hidden" also keeps the input inside the table.
        if (type && type->children && type->children->content &&
            xmlStrcasecmp(type->children->content, xmlText("hidden")) == 0)
            return leaf(node);
    }
    // Anything else inside a table but outside its cells is shown before the table.
    m_foster = true;
    const Outcome outcome = startInBody(node, tag);
    // m_foster is cleared whatever the body handler returned.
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
        openNew("tr", Tag::Tr);
        return Outcome::Reprocess;
    case Tag::Caption:
    case Tag::Col:
    case Tag::Colgroup:
    case Tag::Tbody:
    case Tag::Tfoot:
    case Tag::Thead:
    case Tag::Table:
        // With no section in table scope the tag is dropped; otherwise the section closes and the
        // tag is taken again in table mode.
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
        // A marker is added only for a cell that really opened.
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
        // Without a row in table scope the tag is dropped; otherwise the row closes and table body
        // mode takes the tag again.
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
        // Structural tags close the cell, only when one is in table scope, and are fed again in
        // row mode.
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
        // Structural tags close the caption and are fed again in table mode.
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
    // Reprocess without a pop would reach this same mode again and loop, so the tag is dropped
    // unless the colgroup is current.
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
        if (current().tag == Tag::Optgroup)
            pop();
        return tag == Tag::Hr ? leaf(node) : open(node, tag);
    case Tag::Select:
        // A nested <select> closes the open one and is itself dropped.
        if (near(SelectInSelectScope) > 0)
            popTo(near(SelectInSelectScope));
        return Outcome::Ignored;
    case Tag::Input:
    case Tag::Keygen:
    case Tag::Textarea:
        if (near(SelectInSelectScope) < 0)
            return Outcome::Ignored;
        // An input, keygen or textarea closes the select and is then inserted after it.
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
        // Table-structure tags close the select and are fed again to the table mode under it.
        popTo(near(SelectInSelectScope));
        return Outcome::Reprocess;
    }
    return startInSelect(node, tag);
}

} // namespace TreeRepair
