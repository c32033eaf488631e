#include "book/core/TreeRepair.h"

#include "book/core/TreeBuilder.h"
#include "book/core/TreeNodes.h"
#include "book/core/XmlText.h"

#include <algorithm>
#include <cstring>
#include <libxml/tree.h>

namespace TreeRepair {
namespace {

bool is(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool empty(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return false;
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
            !xmlIsBlankNode(child))
            return false;
    }
    return true;
}

xmlNode* newElement(xmlNode* near, const char* name)
{
    return xmlNewDocNode(near->doc, nullptr, xmlText(name), nullptr);
}

// One list, or one <div> of terms and definitions inside a list.
void completeGroups(xmlNode* list)
{
    xmlNode* lastTerm = nullptr; // the last of the terms still waiting for a definition
    bool termSeen = false;
    for (xmlNode* child = list->children; child;) {
        xmlNode* next = child->next;
        if (is(child, "dt")) {
            lastTerm = child;
            termSeen = true;
        } else if (is(child, "dd")) {
            if (!termSeen && empty(child)) {
                unlink(child);
                xmlFreeNode(child);
                child = next;
                continue;
            }
            if (!termSeen)
                insertBefore(child, newElement(list, "dt"));
            termSeen = true;
            lastTerm = nullptr;
        } else if (child->type == XML_ELEMENT_NODE && !is(child, "script") &&
                   !is(child, "template")) {
            if (lastTerm)
                insertAfter(lastTerm, newElement(list, "dd"));
            lastTerm = nullptr;
        }
        child = next;
    }
    if (lastTerm)
        insertAfter(lastTerm, newElement(list, "dd"));
}

// The content of `node`, which holds some, takes its place; returns the first of it.
xmlNode* unwrap(xmlNode* node)
{
    xmlNode* const parent = node->parent;
    xmlNode* const first = node->children;
    xmlNode* const last = node->last;
    for (xmlNode* child = first; child; child = child->next)
        child->parent = parent;
    first->prev = node->prev;
    last->next = node->next;
    (node->prev ? node->prev->next : parent->children) = first;
    (node->next ? node->next->prev : parent->last) = last;
    node->children = node->last = node->parent = node->prev = node->next = nullptr;
    xmlFreeNode(node);
    return first;
}

// Unwraps the elements deeper than `maxDepth` that hold something, so nothing is nested deeper
// while every text stays. Returns whether there were any.
bool flatten(xmlNode* root, int maxDepth)
{
    bool flattened = false;
    int depth = 1;
    xmlNode* node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && node->children) {
            if (depth > maxDepth && node != root) {
                node = unwrap(node); // its content is at its depth, and is looked at next
                flattened = true;
                continue;
            }
            node = node->children;
            ++depth;
            continue;
        }
        while (node && node != root && !node->next) {
            node = node->parent;
            --depth;
        }
        if (!node || node == root)
            break;
        node = node->next;
    }
    return flattened;
}

// What a browser keeps in the head: these elements, comments and blank text.
bool headContent(const xmlNode* node)
{
    if (node->type == XML_COMMENT_NODE)
        return true;
    if (node->type == XML_TEXT_NODE)
        return xmlIsBlankNode(node) != 0;
    if (node->type != XML_ELEMENT_NODE)
        return false;
    static const char* const names[] = {"title",    "meta",     "link",     "style",
                                        "script",   "base",     "basefont", "bgsound",
                                        "noscript", "noframes", "template"};
    for (const char* name : names) {
        if (is(node, name))
            return true;
    }
    return false;
}

// libxml2 leaves elements it does not know (HTML5's main, article, section, nav, header...) in
// the head when they come before anything it knows as body content, and the page's text with
// them; a browser ends the head at the first such element and shows it, and all after it, at the
// start of the body. Returns the body, made when the page had none.
xmlNode* bodyContentOutOfHead(xmlDoc* doc, xmlNode* html, xmlNode* body)
{
    xmlNode* head = html->children;
    while (head && !is(head, "head"))
        head = head->next;
    if (!head)
        return body;
    xmlNode* from = head->children;
    while (from && headContent(from))
        from = from->next;
    if (!from)
        return body;
    if (!body) {
        for (const xmlNode* child = html->children; child; child = child->next) {
            if (is(child, "frameset"))
                return body;
        }
        body = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("body"), nullptr);
        xmlAddNextSibling(head, body);
    }
    xmlNode* before = body->children;
    for (xmlNode* node = from; node;) {
        xmlNode* next = node->next;
        xmlUnlinkNode(node);
        if (before)
            xmlAddPrevSibling(before, node);
        else
            xmlAddChild(body, node);
        node = next;
    }
    return body;
}

} // namespace

void markImplied(xmlNode* element)
{
    setMark(element, ImpliedStart, true);
}

void markImpliedEnd(xmlNode* element)
{
    setMark(element, ImpliedEnd, true);
}

Rebuilt rebuild(xmlDoc* doc, int maxDepth, const std::atomic_bool* stop)
{
    Rebuilt rebuilt;
    xmlNode* html = xmlDocGetRootElement(doc);
    if (!html || !is(html, "html"))
        return rebuilt;
    xmlNode* body = html->children;
    while (body && !is(body, "body"))
        body = body->next;
    body = bodyContentOutOfHead(doc, html, body);
    if (!body)
        return rebuilt; // a frame set, or a page of nothing but a head
    xmlNode* first = body->children;
    xmlNode* last = body->last;
    body->children = body->last = nullptr;
    // What libxml2 put after the body belongs at the body's end, as browsers put it.
    while (xmlNode* after = body->next) {
        xmlUnlinkNode(after);
        if (after->type == XML_COMMENT_NODE) {
            xmlFreeNode(after);
            continue;
        }
        if (last) {
            last->next = after;
            after->prev = last;
        } else {
            first = after;
        }
        last = after;
    }
    if (!first)
        return rebuilt;
    // The body is the second level: what it holds starts at the third.
    TreeBuilder builder(doc, body, std::max(1, maxDepth - 1), stop);
    rebuilt.stopped = !builder.run(first);
    if (rebuilt.stopped)
        return rebuilt;
    for (xmlNode* list : builder.closedLists())
        completeGroups(list);
    rebuilt.flattened = builder.tooDeep();
    if (builder.mayReachDeeper() && flatten(html, maxDepth))
        rebuilt.flattened = true;
    return rebuilt;
}

} // namespace TreeRepair
