#pragma once

#include <atomic>

struct _xmlDoc;
struct _xmlNode;

// Gives a page parsed by libxml2 the tree a browser builds from the same page.
//
// libxml2's HTML parser follows HTML 4: it nests a <dd> in the <dd> before it, keeps a <col>
// straight in its <table> and an <a> inside another, leaves text in a table where it stands, and
// so on. Browsers build what HTML 5 prescribes, and authors wrote their pages for browsers. The
// parser's tree holds the page's elements in the page's order, and an element's ancestors are
// the elements that were open when its start tag came; so reading the tree in document order
// gives back the page's tags, and feeding them to HTML 5's tree construction (the part that
// matters for the body: its insertion modes from "in body" to "in select in table", the
// adoption agency, the reconstruction of formatting elements, foster parenting) builds the
// browser's tree. The nodes are moved, never copied, in one pass.
//
// What libxml2 decided for itself stays decided: an element it closed early (it closes <b> at a
// <p>) is closed where it closed it, and "<a/>" is an empty element, as the XHTML such pages
// were written as says, while a browser would leave the <a> open.
namespace TreeRepair {

// Marks an element libxml2 made up rather than read, such as the <p> it puts around text at the
// start of a page that has no <body> tag; the rebuilt tree leaves it out, as browsers do.
void markImplied(_xmlNode* element);
// Marks an element libxml2 closed without an end tag in the page: at the start of another
// element, or at the end of the page.
void markImpliedEnd(_xmlNode* element);

struct Rebuilt {
    bool stopped = false;   // `stop` was set: the tree is whole, but half rebuilt
    bool flattened = false; // elements nested deeper than the limit gave up their tags
};

// Rebuilds the body as browsers build it. Elements nested deeper than `maxDepth` (the <html>
// element being 1) give up their tags and keep their content. Definition lists that a reading
// system would reject are completed: a term without a definition gets an empty <dd>, a
// definition before any term an empty <dt>, and an empty definition before any term goes;
// browsers show the lists the same either way.
Rebuilt rebuild(_xmlDoc* doc, int maxDepth, const std::atomic_bool* stop = nullptr);

} // namespace TreeRepair
