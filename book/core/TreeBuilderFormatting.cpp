#include "book/core/TreeBuilder.h"
#include "book/core/TreeNodes.h"
#include "book/core/XmlText.h"

#include <libxml/tree.h>

// The list of active formatting elements: what keeps <b> or <font> going across the blocks that
// close them, and what untangles them when they close out of order.
namespace TreeRepair {

using namespace HtmlTags;

namespace {

// Formatting elements a page can leave open at once before the oldest is forgotten: keeps a
// page of thousands of unclosed <b id=...> from making every paragraph rebuild them all.
constexpr size_t MaxFormatting = 256;

bool sameAttributes(const xmlNode* a, const xmlNode* b)
{
    int count = 0;
    for (const xmlAttr* x = a->properties; x; x = x->next, ++count) {
        const xmlAttr* y = b->properties;
        while (y && !xmlStrEqual(y->name, x->name))
            y = y->next;
        if (!y)
            return false;
        const xmlChar* xv = x->children ? x->children->content : nullptr;
        const xmlChar* yv = y->children ? y->children->content : nullptr;
        if (!xmlStrEqual(xv ? xv : xmlText(""), yv ? yv : xmlText("")))
            return false;
    }
    for (const xmlAttr* y = b->properties; y; y = y->next)
        --count;
    return count == 0;
}

} // namespace

int TreeBuilder::lastInList(Tag tag) const
{
    for (int i = int(m_formatting.size()) - 1; i >= 0 && m_formatting[size_t(i)].node; --i)
        if (m_formatting[size_t(i)].tag == tag)
            return i;
    return -1;
}

int TreeBuilder::listIndexOf(const xmlNode* node) const
{
    for (int i = int(m_formatting.size()) - 1; i >= 0; --i)
        if (m_formatting[size_t(i)].node == node)
            return i;
    return -1;
}

void TreeBuilder::pushFormatting(xmlNode* node, Tag tag)
{
    // At most three alike since the last marker; the oldest goes.
    int alike = 0;
    int oldest = -1;
    int first = int(m_formatting.size());
    for (int i = int(m_formatting.size()) - 1; i >= 0 && m_formatting[size_t(i)].node; --i) {
        first = i;
        const Entry& entry = m_formatting[size_t(i)];
        if (entry.tag == tag && sameAttributes(entry.node, node)) {
            ++alike;
            oldest = i;
        }
    }
    if (alike >= 3)
        m_formatting.erase(m_formatting.begin() + oldest);
    else if (int(m_formatting.size()) - first >= int(MaxFormatting))
        m_formatting.erase(m_formatting.begin() + first);
    m_formatting.push_back({node, tag});
}

void TreeBuilder::clearToLastMarker()
{
    while (!m_formatting.empty()) {
        const bool marker = !m_formatting.back().node;
        m_formatting.pop_back();
        if (marker)
            return;
    }
}

xmlNode* TreeBuilder::clone(const xmlNode* node)
{
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(node), m_doc, 2);
    copy->psvi = nullptr;
    return copy;
}

// Formatting elements closed by a block's start or end open again where the text goes on, as
// the bold of "<p><b>bold<p>still bold" goes on in the second paragraph.
void TreeBuilder::reconstruct()
{
    if (m_formatting.empty())
        return;
    int i = int(m_formatting.size()) - 1;
    auto openOrMarker = [this](int at) {
        const xmlNode* node = m_formatting[size_t(at)].node;
        return !node || marked(node, OnStack);
    };
    if (openOrMarker(i))
        return;
    while (i > 0 && !openOrMarker(i - 1))
        --i;
    for (; i < int(m_formatting.size()) && !full(); ++i) {
        Entry& entry = m_formatting[size_t(i)];
        xmlNode* copy = clone(entry.node);
        insertHere(copy);
        push(copy, entry.tag);
        entry.node = copy;
    }
}

// Closes a formatting element that other elements have opened inside; returns false when there
// is none, so the end tag is treated as any other.
bool TreeBuilder::adoptionAgency(Tag tag)
{
    if (current().tag == tag && listIndexOf(current().node) < 0) {
        pop();
        return true;
    }
    for (int round = 0; round < 8; ++round) {
        const int listed = lastInList(tag);
        if (listed < 0)
            return false;
        xmlNode* const formattingNode = m_formatting[size_t(listed)].node;
        const int open = indexOf(formattingNode);
        if (open < 0) {
            m_formatting.erase(m_formatting.begin() + listed);
            return true;
        }
        if (!openInScope(open))
            return true;
        int furthest = -1;
        for (int i = open + 1; i < int(m_stack.size()); ++i) {
            if (special(m_stack[size_t(i)].tag)) {
                furthest = i;
                break;
            }
        }
        if (furthest < 0) {
            popTo(open);
            m_formatting.erase(m_formatting.begin() + listed);
            return true;
        }
        const OpenElement commonAncestor = m_stack[size_t(open - 1)];
        xmlNode* const furthestBlock = m_stack[size_t(furthest)].node;
        int bookmark = listed;
        xmlNode* lastNode = furthestBlock;
        int index = furthest;
        for (int inner = 1;; ++inner) {
            --index;
            if (index == open)
                break;
            xmlNode* node = m_stack[size_t(index)].node;
            int entry = listIndexOf(node);
            if (inner > 3 && entry >= 0) {
                m_formatting.erase(m_formatting.begin() + entry);
                if (entry < bookmark)
                    --bookmark;
                entry = -1;
            }
            if (entry < 0) {
                eraseAt(index);
                --furthest;
                continue;
            }
            xmlNode* copy = clone(node);
            m_formatting[size_t(entry)].node = copy;
            setMark(node, OnStack, false);
            setMark(copy, OnStack, true);
            m_stack[size_t(index)].node = copy;
            if (lastNode == furthestBlock)
                bookmark = entry + 1;
            unlink(lastNode);
            appendChild(copy, lastNode);
            lastNode = copy;
        }
        unlink(lastNode);
        insert(lastNode, commonAncestor.node, commonAncestor.tag);
        xmlNode* copy = clone(formattingNode);
        copy->children = furthestBlock->children;
        copy->last = furthestBlock->last;
        for (xmlNode* child = copy->children; child; child = child->next)
            child->parent = copy;
        furthestBlock->children = furthestBlock->last = nullptr;
        appendChild(furthestBlock, copy);
        const int stillListed = listIndexOf(formattingNode);
        m_formatting.erase(m_formatting.begin() + stillListed);
        if (stillListed < bookmark)
            --bookmark;
        m_formatting.insert(m_formatting.begin() + bookmark, Entry{copy, tag});
        eraseAt(open);
        --furthest;
        insertAt(furthest + 1, copy, tag);
    }
    return true;
}

} // namespace TreeRepair
