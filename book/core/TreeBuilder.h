#pragma once

#include "book/core/HtmlTags.h"

#include <array>
#include <atomic>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace TreeRepair {

// What the tree building knows of an element besides its tree, kept in its psvi field, which
// only schema validation uses otherwise.
enum Mark : unsigned {
    ImpliedStart = 1, // libxml2 made the element up
    ImpliedEnd = 2,   // libxml2 closed the element where the page has no end tag
    OnStack = 4,      // the element is on the stack of open elements
};
bool marked(const _xmlNode* node, Mark mark);
void setMark(_xmlNode* node, Mark mark, bool on);

// HTML 5's tree construction for a body, fed the tags of libxml2's tree in document order (see
// TreeRepair.h). It moves the parser's nodes into the tree it builds; the few it makes are
// copies of formatting elements and the table parts the page left out.
class TreeBuilder {
public:
    // Elements go at most `maxOpen` deep below the body.
    TreeBuilder(_xmlDoc* doc, _xmlNode* body, int maxOpen, const std::atomic_bool* stop);

    // Builds the body from `first` and the nodes after it. Returns false when stopped.
    bool run(_xmlNode* first);
    // Whether elements gave up their tags for lying too deep.
    bool tooDeep() const { return m_tooDeep; }
    // Whether content kept whole may reach deeper than `maxOpen`.
    bool mayReachDeeper() const { return m_mayReachDeeper; }
    // The definition lists built, and the <div>s of terms in them.
    const std::vector<_xmlNode*>& closedLists() const { return m_lists; }

private:
    using Tag = HtmlTags::Tag;
    using xmlNode = _xmlNode;

    enum class Mode : unsigned char {
        InBody,
        InTable,
        InCaption,
        InColumnGroup,
        InTableBody,
        InRow,
        InCell,
        InSelect,
        InSelectInTable
    };
    // The questions about the stack of open elements that come with nearly every tag. Each
    // entry of the stack keeps the answers for the stack up to it, so none needs a walk down it.
    enum Near {
        ParagraphInButtonScope, // the <p> a block start closes
        ListItemToClose,        // the <li> an <li> start closes
        DefinitionToClose,      // the <dd> or <dt> a <dd> or <dt> start closes
        ListItemInScope,
        DdInScope,
        DtInScope,
        HeadingInScope,
        ButtonInScope,
        NobrInScope,
        RubyInScope,
        TableInTableScope,
        SectionInTableScope, // tbody, thead or tfoot
        RowInTableScope,
        CellInTableScope,
        CaptionInTableScope,
        SelectInSelectScope,
        NearCount
    };
    struct OpenElement {
        xmlNode* node;
        Tag tag;
        Mode mode;
        std::array<int, NearCount> near;
    };
    // What became of a start tag, and so of the element's content and end tag.
    enum class Outcome {
        Opened,    // the element is open: its content goes in, its end tag closes it
        Void,      // inserted, and nothing can go in
        Closed,    // inserted and closed at once: its content goes where it stands (a <form>
                   // in a table)
        Whole,     // inserted with its content as the parser read it (script, svg ...)
        Ignored,   // no element: its content goes where it stands, its end tag is read
        TooDeep,   // no element, as it would lie deeper than the limit; nor its end tag
        Reprocess, // the mode changed: read the tag again
    };
    // An element of the parser's tree whose content is being read.
    struct Walk {
        xmlNode* element;
        xmlNode* next; // the next node of its content to read
        bool endTag;   // read its end tag after its content
        bool discard;  // free it after its content: it is not in the tree
    };
    // An entry of the list of active formatting elements; a null node stands for a marker.
    struct Entry {
        xmlNode* node;
        Tag tag;
    };

    static int nearAfter(Near kind, Tag tag, int index, int before);
    static Mode modeAfter(Tag tag, Mode before);

    // Reading the parser's tree.
    void readElement(xmlNode* element);
    void readText(xmlNode* text);
    void readOther(xmlNode* node);
    void endTag(xmlNode* element);
    void abandon();

    // Start and end tags, by insertion mode (TreeBuilderModes.cpp). The end tags return whether
    // the tag must be read again in the mode they left behind.
    Outcome start(xmlNode* node, Tag tag);
    Outcome startInBody(xmlNode* node, Tag tag);
    Outcome startInTable(xmlNode* node, Tag tag);
    Outcome startInTableBody(xmlNode* node, Tag tag);
    Outcome startInRow(xmlNode* node, Tag tag);
    Outcome startInCell(xmlNode* node, Tag tag);
    Outcome startInCaption(xmlNode* node, Tag tag);
    Outcome startInColumnGroup(xmlNode* node, Tag tag);
    Outcome startInSelect(xmlNode* node, Tag tag);
    Outcome startInSelectInTable(xmlNode* node, Tag tag);
    bool end(Tag tag, const xmlNode* element);
    bool endInBody(Tag tag, const xmlNode* element);
    bool endInTable(Tag tag, const xmlNode* element);
    bool endInTableBody(Tag tag, const xmlNode* element);
    bool endInRow(Tag tag, const xmlNode* element);
    bool endInCell(Tag tag, const xmlNode* element);
    bool endInCaption(Tag tag, const xmlNode* element);
    bool endInColumnGroup(Tag tag);
    bool endInSelect(Tag tag);
    bool endInSelectInTable(Tag tag);
    void anyOtherEnd(Tag tag, const xmlNode* element);

    // The stack of open elements.
    const OpenElement& current() const { return m_stack.back(); }
    int near(Near kind) const { return current().near[size_t(kind)]; }
    bool full() const { return int(m_stack.size()) >= m_maxOpen; }
    void push(xmlNode* node, Tag tag);
    void pop();
    void popTo(int index); // pops the entry at `index` and all above it
    void popUntil(Tag tag);
    void eraseAt(int index);
    void insertAt(int index, xmlNode* node, Tag tag);
    void recompute(int from);
    int indexOf(const xmlNode* node) const;
    bool openInScope(int index) const;
    bool inScope(Tag tag, const xmlNode* element) const;
    bool inTableScope(Tag tag) const;
    void generateImpliedEndTags(Tag except = Tag::Count);
    void closeParagraph();
    static bool tableContext(Tag tag);
    static bool tableBodyContext(Tag tag);
    static bool rowContext(Tag tag);
    void clearBackTo(bool (*context)(Tag));
    void closeCell();
    void closeCaption();

    // Inserting nodes.
    void insert(xmlNode* node, xmlNode* target, Tag targetTag);
    void insertHere(xmlNode* node) { insert(node, current().node, current().tag); }
    Outcome open(xmlNode* node, Tag tag);
    void openNew(const char* name, Tag tag);
    Outcome leaf(xmlNode* node);
    Outcome whole(xmlNode* node);
    void dropFirstNewlineOfContent();

    // The list of active formatting elements.
    int lastInList(Tag tag) const;
    int listIndexOf(const xmlNode* node) const;
    void pushFormatting(xmlNode* node, Tag tag);
    void addMarker() { m_formatting.push_back({nullptr, Tag::Other}); }
    void clearToLastMarker();
    void reconstruct();
    bool adoptionAgency(Tag tag);
    xmlNode* clone(const xmlNode* node);

    _xmlDoc* m_doc;
    const int m_maxOpen;
    const std::atomic_bool* m_stop;
    std::vector<OpenElement> m_stack;
    std::vector<Entry> m_formatting;
    std::vector<Walk> m_walks;
    std::vector<xmlNode*> m_lists;
    xmlNode* m_kids = nullptr; // the content of the element being read, apart from it
    xmlNode* m_kidsLast = nullptr;
    xmlNode* m_form = nullptr;
    bool m_foster = false;
    bool m_skipNewline = false;
    bool m_tooDeep = false;
    bool m_mayReachDeeper = false;
};

} // namespace TreeRepair
