/*
 * Rebuilds a body by reading libxml2's tree node by node and placing each node as HTML tree
 * construction would. run keeps a stack of walks over the parser's elements, detaching each node
 * and passing it to readElement, readText or readOther, and calling endTag once an element's
 * content is used up. The stack of open elements has the body at entry 0, which is never popped.
 * Each entry caches its insertion mode and the Near answers, so most scope questions take one
 * lookup; push, eraseAt and insertAt keep those caches right. Marks kept in psvi record which
 * elements are on the stack and which libxml2 implied, insert does the fostering of table content,
 * and open turns away elements past maxOpen.
 */
#include "book/core/TreeBuilder.h"

#include "book/core/TreeNodes.h"
#include "book/core/XmlText.h"

#include <algorithm>
#include <cstring>
#include <libxml/tree.h>

namespace TreeRepair {

using namespace HtmlTags;

namespace {

// Each set of marks is stored as a pointer into this array at the offset equal to its bits, so
// psvi needs no allocation; the marks 1, 2 and 4 combine to at most 7, which the eight entries
// cover.
char MarkSets[8];

// Null or empty text counts as whitespace, since the loop then never runs; only space, tab, line
// feed, form feed and carriage return pass.
bool whitespace(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (!std::strchr(" \t\n\f\r", *text))
            return false;
    return true;
}

// Returns false only when the text is a lone newline, which would leave it empty, so the caller
// frees the node. Text without content or without a leading newline is kept unchanged, and "\nabc"
// becomes "abc".
bool dropFirstNewline(xmlNode* text)
{
    const xmlChar* content = text->content;
    if (!content || content[0] != '\n')
        return true;
    if (!content[1])
        return false;
    // The rest is copied first because it points into the content being replaced.
    xmlChar* rest = xmlStrdup(content + 1);
    xmlNodeSetContent(text, rest);
    xmlFree(rest);
    return true;
}

} // namespace

bool marked(const xmlNode* node, Mark mark)
{
    // The offset of psvi from MarkSets is the set of marks; a null psvi means no marks.
    return node->psvi && ((static_cast<const char*>(node->psvi) - MarkSets) & mark);
}

void setMark(xmlNode* node, Mark mark, bool on)
{
    // E.g. setting OnStack on an element marked ImpliedEnd turns 2 into 6, so psvi becomes
    // &MarkSets[6]; clearing both marks gives 0, and psvi is null again.
    unsigned marks = node->psvi ? unsigned(static_cast<char*>(node->psvi) - MarkSets) : 0;
    marks = on ? marks | mark : marks & ~unsigned(mark);
    node->psvi = marks ? &MarkSets[marks] : nullptr;
}

// Derives one cached answer for a new entry at `index` from the answer of the entry below. It
// gives the entry's own index when its tag is the one sought, -1 when its tag cuts the search off,
// and otherwise the answer below. E.g. with the body, <p> at 1 and <span> at 2,
// ParagraphInButtonScope is 1 for both; a <button> pushed above makes it -1.
int TreeBuilder::nearAfter(Near kind, Tag tag, int index, int before)
{
    const bool boundary = scopeBoundary(tag);
    const bool tableBoundary = tableScopeBoundary(tag);
    switch (kind) {
    case ParagraphInButtonScope:
        return tag == Tag::P ? index : boundary || tag == Tag::Button ? -1 : before;
    // Any special element other than address, div and p hides the <li> below it, so an <li> start
    // there closes nothing.
    case ListItemToClose:
        return tag == Tag::Li                                              ? index
               : special(tag) && !any(tag, Tag::Address, Tag::Div, Tag::P) ? -1
                                                                           : before;
    case DefinitionToClose:
        return any(tag, Tag::Dd, Tag::Dt)                                  ? index
               : special(tag) && !any(tag, Tag::Address, Tag::Div, Tag::P) ? -1
                                                                           : before;
    case ListItemInScope:
        return tag == Tag::Li ? index : boundary || any(tag, Tag::Ol, Tag::Ul) ? -1 : before;
    case DdInScope:
        return tag == Tag::Dd ? index : boundary ? -1 : before;
    case DtInScope:
        return tag == Tag::Dt ? index : boundary ? -1 : before;
    case HeadingInScope:
        return heading(tag) ? index : boundary ? -1 : before;
    case ButtonInScope:
        return tag == Tag::Button ? index : boundary ? -1 : before;
    case NobrInScope:
        return tag == Tag::Nobr ? index : boundary ? -1 : before;
    case RubyInScope:
        return tag == Tag::Ruby ? index : boundary ? -1 : before;
    case TableInTableScope:
        return tag == Tag::Table ? index : tableBoundary ? -1 : before;
    case SectionInTableScope:
        return any(tag, Tag::Tbody, Tag::Thead, Tag::Tfoot) ? index : tableBoundary ? -1 : before;
    case RowInTableScope:
        return tag == Tag::Tr ? index : tableBoundary ? -1 : before;
    case CellInTableScope:
        return any(tag, Tag::Td, Tag::Th) ? index : tableBoundary ? -1 : before;
    case CaptionInTableScope:
        return tag == Tag::Caption ? index : tableBoundary ? -1 : before;
    // The select scope is the reverse of the others: every tag but optgroup and option cuts it
    // off.
    case SelectInSelectScope:
        return tag == Tag::Select ? index : any(tag, Tag::Optgroup, Tag::Option) ? before : -1;
    case NearCount:
        break;
    }
    return -1;
}

// Only table parts and select change the mode; any other element keeps the mode of the entry
// below. A <select> opened in any table mode takes the in-table select mode.
TreeBuilder::Mode TreeBuilder::modeAfter(Tag tag, Mode before)
{
    switch (tag) {
    case Tag::Select:
        return any(before, Mode::InTable, Mode::InCaption, Mode::InTableBody, Mode::InRow,
                   Mode::InCell)
                   ? Mode::InSelectInTable
                   : Mode::InSelect;
    case Tag::Td:
    case Tag::Th:
        return Mode::InCell;
    case Tag::Tr:
        return Mode::InRow;
    case Tag::Tbody:
    case Tag::Thead:
    case Tag::Tfoot:
        return Mode::InTableBody;
    case Tag::Caption:
        return Mode::InCaption;
    case Tag::Colgroup:
        return Mode::InColumnGroup;
    case Tag::Table:
        return Mode::InTable;
    default:
        return before;
    }
}

// The body gets -1 for every answer, so index 0 never answers a question, and callers test for
// answers above 0.
TreeBuilder::TreeBuilder(xmlDoc* doc, xmlNode* body, int maxOpen, const std::atomic_bool* stop)
    : m_doc(doc)
    , m_maxOpen(maxOpen)
    , m_stop(stop)
{
    OpenElement bottom{body, Tag::Body, Mode::InBody, {}};
    bottom.near.fill(-1);
    m_stack.push_back(bottom);
}

bool TreeBuilder::run(xmlNode* first)
{
    // The first walk has no element: its nodes are the body's content, and it ends with no end tag
    // and nothing to free.
    m_walks.push_back({nullptr, first, false, false});
    unsigned read = 0;
    while (!m_walks.empty()) {
        // Checks the stop flag only once every 4096 nodes read.
        if (m_stop && (++read & 0xFFF) == 0 && m_stop->load()) {
            abandon();
            return false;
        }
        Walk& walk = m_walks.back();
        xmlNode* node = walk.next;
        if (!node) {
            // Copied before the pop because the reference to the back would dangle after it.
            const Walk done = walk;
            m_walks.pop_back();
            if (done.endTag)
                endTag(done.element);
            if (done.discard)
                xmlFreeNode(done.element);
            continue;
        }
        // The next sibling is taken before the node is detached, so the insert functions can link
        // the node anywhere without it staying in the parser's sibling list.
        walk.next = node->next;
        node->parent = node->prev = node->next = nullptr;
        if (node->type == XML_ELEMENT_NODE)
            readElement(node);
        else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            readText(node);
        else
            readOther(node);
    }
    // Elements still open at the end are closed, so their marks are cleared and any closed lists
    // are recorded.
    while (m_stack.size() > 1)
        pop();
    return true;
}

// Puts every node not yet read back into the tree, so that the document still owns them all.
void TreeBuilder::abandon()
{
    xmlNode* body = m_stack.front().node;
    while (m_stack.size() > 1)
        pop();
    while (!m_walks.empty()) {
        const Walk walk = m_walks.back();
        m_walks.pop_back();
        // Nodes still to read keep their order. An element to be discarded has no children left,
        // as readElement took them, so freeing it frees only the element.
        for (xmlNode* node = walk.next; node;) {
            xmlNode* next = node->next;
            node->parent = node->prev = node->next = nullptr;
            appendChild(body, node);
            node = next;
        }
        if (walk.discard)
            xmlFreeNode(walk.element);
    }
}

void TreeBuilder::readElement(xmlNode* element)
{
    m_skipNewline = false;
    // The content is held apart from the element: it is read node by node through a walk, except
    // when the outcome is Whole, which gives it back.
    m_kids = element->children;
    m_kidsLast = element->last;
    element->children = element->last = nullptr;
    // An element libxml2 made up is not put in the tree. Its content is read where it stands, it
    // gets no end tag, and it is freed afterwards.
    if (marked(element, ImpliedStart)) {
        setMark(element, ImpliedStart, false);
        m_walks.push_back({element, m_kids, false, true});
        return;
    }
    const Tag tag = tagOf(element);
    Outcome outcome = start(element, tag);
    while (outcome == Outcome::Reprocess)
        outcome = start(element, tag);
    // The walks below take m_kids as it stands after start, so any change made to it while the tag
    // was taken holds.
    switch (outcome) {
    case Outcome::Opened:
    case Outcome::Closed:
        m_walks.push_back({element, m_kids, true, false});
        break;
    case Outcome::Void:
        m_walks.push_back({element, m_kids, false, false});
        break;
    case Outcome::Whole:
        element->children = m_kids;
        element->last = m_kidsLast;
        break;
    case Outcome::Ignored:
    case Outcome::TooDeep:
        // Ignored reads the end tag later and TooDeep does not; both free the element once its
        // content has gone where it stands.
        m_walks.push_back({element, m_kids, outcome == Outcome::Ignored, true});
        break;
    case Outcome::Reprocess:
        break;
    }
}

void TreeBuilder::readText(xmlNode* text)
{
    if (m_skipNewline) {
        // A newline right after <pre> is the markup's, not the text's.
        m_skipNewline = false;
        if (!dropFirstNewline(text))
            return xmlFreeNode(text);
    }
    for (;;) {
        const Mode mode = current().mode;
        // In a table outside any cell, whitespace goes into the table part as is. Other text is
        // fostered, as are the formatting elements reconstructed for it.
        if (any(mode, Mode::InTable, Mode::InTableBody, Mode::InRow) && tableish(current().tag)) {
            if (whitespace(text->content))
                return insertHere(text);
            // Text inside a table but outside its cells is shown before the table.
            m_foster = true;
            reconstruct();
            insertHere(text);
            m_foster = false;
            return;
        }
        // Non-whitespace text ends a column group: the colgroup is popped and the text is read
        // again in the mode below. If the current element is not the colgroup, the text is
        // dropped.
        if (mode == Mode::InColumnGroup && !whitespace(text->content)) {
            if (current().tag != Tag::Colgroup)
                return xmlFreeNode(text);
            pop();
            continue;
        }
        // Select and column group modes never reconstruct formatting elements.
        if (!any(mode, Mode::InSelect, Mode::InSelectInTable, Mode::InColumnGroup))
            reconstruct();
        return insertHere(text);
    }
}

void TreeBuilder::readOther(xmlNode* node)
{
    m_skipNewline = false;
    appendChild(current().node, node);
}

void TreeBuilder::endTag(xmlNode* element)
{
    m_skipNewline = false;
    const bool implied = marked(element, ImpliedEnd);
    setMark(element, ImpliedEnd, false);
    // An end libxml2 made up for an element closed already has no tag a browser would see; a
    // real one may close an element of the same name further out, as in a browser.
    if (implied && !marked(element, OnStack))
        return;
    const Tag tag = tagOf(element);
    // Each pass takes the tag in the mode left by the pass before, until a handler takes it for
    // good.
    while (end(tag, element)) {
    }
}

// ---- The stack of open elements

void TreeBuilder::push(xmlNode* node, Tag tag)
{
    const OpenElement& below = m_stack.back();
    OpenElement entry{node, tag, modeAfter(tag, below.mode), {}};
    // The new entry's index is its position once pushed, which is the stack size before the push.
    const int index = int(m_stack.size());
    for (int kind = 0; kind < NearCount; ++kind)
        entry.near[size_t(kind)] = nearAfter(Near(kind), tag, index, below.near[size_t(kind)]);
    setMark(node, OnStack, true);
    m_stack.push_back(entry);
}

void TreeBuilder::pop()
{
    const OpenElement& closed = m_stack.back();
    setMark(closed.node, OnStack, false);
    // Nothing goes into a list once it is closed.
    if (closed.tag == Tag::Dl ||
        (closed.tag == Tag::Div && closed.node->parent && tagOf(closed.node->parent) == Tag::Dl))
        m_lists.push_back(closed.node);
    m_stack.pop_back();
}

void TreeBuilder::popTo(int index)
{
    // Never pops the body, so an index of 0 or -1 pops everything above it.
    while (int(m_stack.size()) > std::max(index, 1))
        pop();
}

// Rebuilds the modes and answers of the entries from `from` up after an entry below them changed.
// Entry 0, the body, keeps its fixed values.
void TreeBuilder::recompute(int from)
{
    for (int i = std::max(from, 1); i < int(m_stack.size()); ++i) {
        OpenElement& entry = m_stack[size_t(i)];
        const OpenElement& below = m_stack[size_t(i - 1)];
        entry.mode = modeAfter(entry.tag, below.mode);
        for (int kind = 0; kind < NearCount; ++kind)
            entry.near[size_t(kind)] =
                nearAfter(Near(kind), entry.tag, i, below.near[size_t(kind)]);
    }
}

// Removes an entry from the middle of the stack and leaves the entries above it open. They now sit
// one lower, so their cached indices are rebuilt.
void TreeBuilder::eraseAt(int index)
{
    setMark(m_stack[size_t(index)].node, OnStack, false);
    m_stack.erase(m_stack.begin() + index);
    recompute(index);
}

void TreeBuilder::insertAt(int index, xmlNode* node, Tag tag)
{
    setMark(node, OnStack, true);
    // The mode given here is replaced at once by recompute.
    m_stack.insert(m_stack.begin() + index, OpenElement{node, tag, Mode::InBody, {}});
    recompute(index);
}

int TreeBuilder::indexOf(const xmlNode* node) const
{
    // The mark rejects most nodes without a scan of the stack.
    if (!marked(node, OnStack))
        return -1;
    for (int i = int(m_stack.size()) - 1; i >= 0; --i)
        if (m_stack[size_t(i)].node == node)
            return i;
    return -1;
}

bool TreeBuilder::openInScope(int index) const
{
    for (int i = int(m_stack.size()) - 1; i > index; --i)
        if (scopeBoundary(m_stack[size_t(i)].tag))
            return false;
    return true;
}

bool TreeBuilder::inScope(Tag tag, const xmlNode* element) const
{
    for (int i = int(m_stack.size()) - 1; i > 0; --i) {
        const OpenElement& entry = m_stack[size_t(i)];
        // Elements that the tag list does not name (Tag::Other) match only by name.
        if (entry.tag == tag && (tag != Tag::Other || sameName(entry.node, element)))
            return true;
        if (scopeBoundary(entry.tag))
            return false;
    }
    return false;
}

// Whether a table part of this kind is open in the current table.
bool TreeBuilder::inTableScope(Tag tag) const
{
    int index = -1;
    // Each question gives only the nearest part of its group, and the tag must then be that part:
    // with a <tbody> nearest, </thead> is not in scope.
    if (tag == Tag::Table)
        index = near(TableInTableScope);
    else if (any(tag, Tag::Tbody, Tag::Thead, Tag::Tfoot))
        index = near(SectionInTableScope);
    else if (tag == Tag::Tr)
        index = near(RowInTableScope);
    else if (any(tag, Tag::Td, Tag::Th))
        index = near(CellInTableScope);
    else if (tag == Tag::Caption)
        index = near(CaptionInTableScope);
    return index > 0 && m_stack[size_t(index)].tag == tag;
}

void TreeBuilder::generateImpliedEndTags(Tag except)
{
    // Never pops the body; `except` keeps one tag open, and Count keeps none open.
    while (m_stack.size() > 1 && impliedEnd(current().tag) && current().tag != except)
        pop();
}

void TreeBuilder::closeParagraph()
{
    const int paragraph = near(ParagraphInButtonScope);
    if (paragraph < 0)
        return;
    generateImpliedEndTags(Tag::P);
    popTo(paragraph);
}

// These decide where clearing back to a table, table body or row stops; the body at the bottom
// also stops it.
bool TreeBuilder::tableContext(Tag tag)
{
    return any(tag, Tag::Table, Tag::Template, Tag::Html);
}

bool TreeBuilder::tableBodyContext(Tag tag)
{
    return any(tag, Tag::Tbody, Tag::Tfoot, Tag::Thead, Tag::Template, Tag::Html);
}

bool TreeBuilder::rowContext(Tag tag)
{
    return any(tag, Tag::Tr, Tag::Template, Tag::Html);
}

void TreeBuilder::clearBackTo(bool (*context)(Tag))
{
    while (m_stack.size() > 1 && !context(current().tag))
        pop();
}

void TreeBuilder::closeCell()
{
    // Pops the nearest cell in table scope and everything above it, then clears the formatting
    // list back to its last marker.
    generateImpliedEndTags();
    popTo(near(CellInTableScope));
    clearToLastMarker();
}

void TreeBuilder::closeCaption()
{
    generateImpliedEndTags();
    popTo(near(CaptionInTableScope));
    clearToLastMarker();
}

// ---- Inserting

void TreeBuilder::insert(xmlNode* node, xmlNode* target, Tag targetTag)
{
    // With m_foster set and a table part as the target, the node goes just before the nearest
    // table in table scope. If that table is not in the tree, the node goes into the element below
    // it on the stack instead. With no table in scope, the node is appended as usual.
    if (m_foster && tableish(targetTag)) {
        const int table = near(TableInTableScope);
        if (table > 0) {
            xmlNode* tableNode = m_stack[size_t(table)].node;
            if (tableNode->parent)
                return insertBefore(tableNode, node);
            return appendChild(m_stack[size_t(table - 1)].node, node);
        }
    }
    appendChild(target, node);
}

TreeBuilder::Outcome TreeBuilder::open(xmlNode* node, Tag tag)
{
    // An element past the limit is neither inserted nor pushed; m_tooDeep records that an element
    // lost its tags.
    if (full()) {
        m_tooDeep = true;
        return Outcome::TooDeep;
    }
    insertHere(node);
    push(node, tag);
    return Outcome::Opened;
}

void TreeBuilder::openNew(const char* name, Tag tag)
{
    // A table part the page left out: it may go a level or two past the limit.
    m_mayReachDeeper = m_mayReachDeeper || full();
    // The element made here is pushed without checking full.
    xmlNode* node = xmlNewDocNode(m_doc, nullptr, xmlText(name), nullptr);
    insertHere(node);
    push(node, tag);
}

TreeBuilder::Outcome TreeBuilder::leaf(xmlNode* node)
{
    insertHere(node);
    return Outcome::Void;
}

TreeBuilder::Outcome TreeBuilder::whole(xmlNode* node)
{
    insertHere(node);
    // Its content is the parser's, as deep as the page made it.
    const int room = m_maxOpen - int(m_stack.size());
    int depth = 0;
    // Walks the content depth first without recursion, counting the levels below its top. Reaching
    // the room left below the limit sets m_mayReachDeeper and ends the walk, which does not start
    // at all if the flag is set already. E.g. with maxOpen 10 and 8 entries the room is 2, and
    // content <g><g><path/></g></g> reaches depth 2 and sets the flag.
    for (const xmlNode* at = m_kids; at && !m_mayReachDeeper;) {
        if (at->type == XML_ELEMENT_NODE && at->children) {
            at = at->children;
            m_mayReachDeeper = ++depth >= room;
            continue;
        }
        // Climbs back up to the next sibling to continue from; depth keeps the climb from going
        // above the content's top level.
        while (at && !at->next && depth > 0) {
            at = at->parent;
            --depth;
        }
        at = at ? at->next : nullptr;
    }
    return Outcome::Whole;
}

void TreeBuilder::dropFirstNewlineOfContent()
{
    // If the first node is text that is only a newline, that node is freed and the list relinked,
    // and content left empty also nulls m_kidsLast. Any other first text just loses its leading
    // newline.
    if (!m_kids || m_kids->type != XML_TEXT_NODE || dropFirstNewline(m_kids))
        return;
    xmlNode* next = m_kids->next;
    xmlFreeNode(m_kids);
    m_kids = next;
    if (m_kids)
        m_kids->prev = nullptr;
    else
        m_kidsLast = nullptr;
}

} // namespace TreeRepair
