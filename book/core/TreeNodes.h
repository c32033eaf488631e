#pragma once

#include <libxml/tree.h>

// Linking nodes of a libxml2 tree by hand: libxml2's own xmlAddChild and its siblings merge
// adjacent text nodes and free the one given, where the tree building moves nodes it still
// holds.
namespace TreeRepair {

inline void appendChild(xmlNode* parent, xmlNode* child)
{
    child->parent = parent;
    child->prev = parent->last;
    child->next = nullptr;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
}

inline void insertBefore(xmlNode* sibling, xmlNode* child)
{
    child->parent = sibling->parent;
    child->next = sibling;
    child->prev = sibling->prev;
    if (sibling->prev)
        sibling->prev->next = child;
    else
        sibling->parent->children = child;
    sibling->prev = child;
}

inline void insertAfter(xmlNode* sibling, xmlNode* child)
{
    if (sibling->next)
        return insertBefore(sibling->next, child);
    appendChild(sibling->parent, child);
}

inline void unlink(xmlNode* node)
{
    if (xmlNode* parent = node->parent) {
        if (parent->children == node)
            parent->children = node->next;
        if (parent->last == node)
            parent->last = node->prev;
    }
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
    node->parent = node->prev = node->next = nullptr;
}

} // namespace TreeRepair
