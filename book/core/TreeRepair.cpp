#include "book/core/TreeRepair.h"

#include "book/core/TreeBuilder.h"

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
    rebuilt.flattened = builder.tooDeep();
    if (!rebuilt.stopped && builder.mayReachDeeper() && flatten(html, maxDepth))
        rebuilt.flattened = true;
    return rebuilt;
}

} // namespace TreeRepair
