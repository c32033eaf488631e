/*
 * Takes end tags in each insertion mode: end dispatches on the current entry's mode to one handler
 * per mode. A handler returns true when it has left the stack in a different mode that must read
 * the same tag again, which endTag does in a loop. The table modes pass tags they do not handle to
 * the mode outside them, down to endInTable, and endInTable runs the body handling with fostering
 * on. Most handlers close elements through the cached Near indices and popTo.
 */
#include "book/core/TreeBuilder.h"

#include <libxml/tree.h>

// How each insertion mode of HTML 5's tree construction takes an end tag.
namespace TreeRepair {

using namespace HtmlTags;

bool TreeBuilder::end(Tag tag, const xmlNode* element)
{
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
        if (tag == Tag::P) {
            // libxml2 keeps no "</p>" without its <p>, where browsers would add an empty one.
            if (near(ParagraphInButtonScope) > 0)
                closeParagraph();
            return false;
        }
        // Other block ends need their tag in scope. Implied ends are popped first, then everything
        // up to and including the nearest element with the tag.
        if (!inScope(tag, element))
            return false;
        generateImpliedEndTags();
        while (current().tag != tag)
            pop();
        pop();
        return false;
    }
    // Any heading end closes the nearest heading of any level in scope, so <h2>…</h3> closes the
    // <h2>.
    if (heading(tag)) {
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
        // The form pointer is cleared even when nothing is closed. The form is taken out of the
        // stack where it stands, so the elements opened inside it stay open.
        xmlNode* form = m_form;
        m_form = nullptr;
        const int index = form ? indexOf(form) : -1;
        if (index < 0 || !inScope(Tag::Form, element))
            return false;
        generateImpliedEndTags();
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
            // Implied ends other than the item's own tag go first, then the nearest item and
            // everything above it.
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
        // These ends also clear the formatting list back to its last marker.
        clearToLastMarker();
        return false;
    default:
        break;
    }
    // Formatting ends go to adoptionAgency; when it declines, or the tag is not a formatting one,
    // the generic rule applies.
    if (!formatting(tag) || !adoptionAgency(tag))
        anyOtherEnd(tag, element);
    return false;
}

void TreeBuilder::anyOtherEnd(Tag tag, const xmlNode* element)
{
    // Looks down the stack for the nearest element with the tag, matching by name for Tag::Other,
    // and closes it with everything above it. A special element met first leaves the tag ignored.
    for (int i = int(m_stack.size()) - 1; i > 0; --i) {
        const OpenElement& entry = m_stack[size_t(i)];
        if (entry.tag == tag && (tag != Tag::Other || sameName(entry.node, element))) {
            generateImpliedEndTags(tag);
            popTo(i);
            return;
        }
        if (special(entry.tag))
            return;
    }
}

bool TreeBuilder::endInTable(Tag tag, const xmlNode* element)
{
    if (tag == Tag::Table) {
        if (near(TableInTableScope) > 0)
            popTo(near(TableInTableScope));
        return false;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td,
            Tag::Tfoot, Tag::Th, Tag::Thead, Tag::Tr))
        return false;
    // Any other end runs as in body with fostering on, so whatever it inserts goes before the
    // table.
    m_foster = true;
    endInBody(tag, element);
    m_foster = false;
    return false;
}

bool TreeBuilder::endInTableBody(Tag tag, const xmlNode* element)
{
    if (any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead)) {
        if (inTableScope(tag)) {
            clearBackTo(tableBodyContext);
            pop();
        }
        return false;
    }
    if (tag == Tag::Table) {
        // </table> closes the open section and returns true, so InTable then closes the table.
        if (near(SectionInTableScope) < 0)
            return false;
        clearBackTo(tableBodyContext);
        pop();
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
        return tag == Tag::Table;
    }
    if (any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead)) {
        // A section end needs both the section and a row. It closes the row and is read again, so
        // the table body mode closes the section.
        if (!inTableScope(tag) || near(RowInTableScope) < 0)
            return false;
        clearBackTo(rowContext);
        pop();
        return true;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Td, Tag::Th))
        return false;
    return endInTable(tag, element);
}

bool TreeBuilder::endInCell(Tag tag, const xmlNode* element)
{
    if (any(tag, Tag::Td, Tag::Th)) {
        // The cell end must match the cell's kind: inTableScope(Tag::Th) is false when the nearest
        // cell is a <td>.
        if (!inTableScope(tag))
            return false;
        generateImpliedEndTags();
        popTo(near(CellInTableScope));
        clearToLastMarker();
        return false;
    }
    if (any(tag, Tag::Body, Tag::Caption, Tag::Col, Tag::Colgroup, Tag::Html))
        return false;
    if (any(tag, Tag::Table, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Tr)) {
        // These ends close the cell and are read again in row mode.
        if (!inTableScope(tag))
            return false;
        closeCell();
        return true;
    }
    return endInBody(tag, element);
}

bool TreeBuilder::endInCaption(Tag tag, const xmlNode* element)
{
    if (tag == Tag::Caption || tag == Tag::Table) {
        // </caption> and </table> close the caption; </table> is then read again to close the
        // table.
        if (near(CaptionInTableScope) < 0)
            return false;
        closeCaption();
        return tag == Tag::Table;
    }
    if (any(tag, Tag::Body, Tag::Col, Tag::Colgroup, Tag::Html, Tag::Tbody, Tag::Td, Tag::Tfoot,
            Tag::Th, Tag::Thead, Tag::Tr))
        return false;
    return endInBody(tag, element);
}

bool TreeBuilder::endInColumnGroup(Tag tag)
{
    // </col> is ignored, and so is any end tag when the current element is not the colgroup.
    // Otherwise the colgroup is popped and every end but </colgroup> is read again in table mode;
    // </table>, for example, then closes the table.
    if (tag == Tag::Col || current().tag != Tag::Colgroup)
        return false;
    pop();
    return tag != Tag::Colgroup;
}

bool TreeBuilder::endInSelect(Tag tag)
{
    switch (tag) {
    case Tag::Optgroup:
        // An <option> directly inside the <optgroup> is closed first.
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
        // A table end whose part is in table scope closes the select and is read again in the mode
        // left behind.
        if (!inTableScope(tag))
            return false;
        popTo(near(SelectInSelectScope));
        return true;
    }
    return endInSelect(tag);
}

} // namespace TreeRepair
