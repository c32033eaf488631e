#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Mends a page's UTF-8 on its way to libxml2, piece by piece, where the parser would read it
// otherwise than browsers do or would take too long:
// - Word's "<![if !supportLists]>" and "<![endif]>" marks go and what lies between them stays,
//   as browsers show it; "<!--[if gte mso 9]>...<![endif]-->" is a real comment and stays whole.
// - "<!-->" and "<!--->" close at once in browsers; the parser would read on to the next "-->",
//   so they go, being empty.
// - "</body>" and "</html>" go: browsers put what follows them in the body all the same, where
//   libxml2's push parser would drop what follows "</html>".
// - A "<" in a title or a textarea becomes "&lt;" unless it starts the element's own end tag:
//   browsers read their content as text, where libxml2 would make tags and comments of it.
// - Line breaks become "\n", as browsers read "\r\n" and "\r".
// - An element keeps its first MaxAttributes attributes: libxml2 compares each attribute with all
//   before it, so 100,000 attributes on one element would take it most of a minute.
// Everything else passes unchanged, and what passes is never held back beyond a few bytes.
class MarkupFilter {
public:
    static constexpr int MaxAttributes = 1000;

    // Appends what becomes of `piece` to `out`; `last` marks the end of the page.
    void filter(QByteArrayView piece, bool last, QByteArray& out);
    // How many attributes were left out.
    qsizetype droppedAttributes() const { return m_droppedAttributes; }

private:
    enum class State { Text, Comment, Mark, Tag, RawText, EscapedText };
    enum class TagState {
        Name,
        BeforeAttribute,
        Attribute,
        AfterAttribute,
        BeforeValue,
        DoubleQuoted,
        SingleQuoted,
        Unquoted
    };

    // Each returns where it stopped in `input`, or (see holdFrom) where the bytes start that must
    // wait for the next piece.
    qsizetype text(QByteArrayView input, qsizetype at, bool last, QByteArray& out);
    qsizetype comment(QByteArrayView input, qsizetype at, QByteArray& out);
    qsizetype mark(QByteArrayView input, qsizetype at);
    // Moves the tag's state past `c` outside a quoted value; true when `c` starts an attribute.
    bool advanceTag(char c);
    qsizetype tag(QByteArrayView input, qsizetype at, QByteArray& out);
    qsizetype rawText(QByteArrayView input, qsizetype at, bool last, QByteArray& out);
    qsizetype escapedText(QByteArrayView input, qsizetype at, bool last, QByteArray& out);
    void startTag(bool end);
    // Appends page bytes to `out`, line breaks made "\n".
    void put(QByteArray& out, const char* data, qsizetype size);

    State m_state = State::Text;
    TagState m_tagState = TagState::Name;
    QByteArray m_tagName;
    bool m_endTag = false;
    int m_attributes = 0;
    bool m_dropping = false;    // the rest of the tag goes
    bool m_droppingTag = false; // all of it
    bool m_afterReturn = false; // the last byte written ended in "\r"
    int m_dashes = 0;           // dashes just before the piece, inside a comment
    QByteArray m_mark;          // a downlevel mark read so far, kept in case no ">" ever ends it
    QByteArray m_rawEnd;        // "</script", "</style", "</title" or "</textarea"
    QByteArray m_pending;
    qsizetype m_droppedAttributes = 0;
};
