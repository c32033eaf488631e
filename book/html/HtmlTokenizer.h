#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <span>
#include <vector>

// The first stage of reading a page as browsers read it: the HTML standard's tokenizer, turning
// the page's characters into tags, text, comments and a DOCTYPE. The tree builder on top decides
// what text means by switching the tokenizer's text state (a title's text is RCDATA, a script's
// is script data) and by saying whether `<![CDATA[` opens a CDATA section (only inside SVG and
// MathML). Parse errors are not reported: what a browser recovers to is what the book needs.

struct HtmlAttribute {
    QString name;
    QString value;
};

struct HtmlStartTag {
    QString name; // lowercase
    // Lowercase names, the first of each name only; valid during the sink's call.
    std::span<const HtmlAttribute> attributes;
    bool selfClosing = false;
};

struct HtmlDoctype {
    QString name;
    QString publicId;
    QString systemId;
    // A missing part differs from an empty one ("<!DOCTYPE html PUBLIC "">").
    bool hasName = false;
    bool hasPublicId = false;
    bool hasSystemId = false;
    bool forceQuirks = false;
};

// Receives the tokens in document order. Text comes in runs: every character between two other
// tokens arrives, in order, in one or more calls. The views are valid only during the call.
class HtmlTokenSink {
public:
    virtual ~HtmlTokenSink() = default;
    virtual void startTag(const HtmlStartTag& tag) = 0;
    virtual void endTag(QStringView name) = 0;
    virtual void comment(QStringView text) = 0;
    virtual void characters(QStringView text) = 0;
    virtual void doctype(const HtmlDoctype& doctype) = 0;
    virtual void endOfFile() = 0;
};

class HtmlTokenizer {
public:
    // The states a tree builder (or a test) starts text in. A sink may switch the state while it
    // handles a start tag; the tag's content is then read in the new state.
    enum class TextState { Data, RcData, RawText, ScriptData, PlainText, CDataSection };

    explicit HtmlTokenizer(HtmlTokenSink& sink);

    void setTextState(TextState state);
    // Whether the adjusted current node is in a foreign namespace, where `<![CDATA[` starts a
    // CDATA section; elsewhere it starts a bogus comment.
    void setCDataAllowed(bool allowed) { m_cdataAllowed = allowed; }
    // The name of the last start tag emitted; an end tag in RCDATA, RAWTEXT or script data ends
    // them only when it matches. Set by the tokenizer itself, and by tests that start inside one.
    void setLastStartTag(const QString& name) { m_lastStartTag = name; }

    // Reads a whole page, carriage returns and CR LF pairs read as line feeds, and ends with
    // endOfFile(); a tokenizer reads one page. Setting `stop` ends the work within a few kilobytes
    // of input: the result is then false and no endOfFile() is sent.
    bool tokenize(QStringView input, const std::atomic_bool* stop = nullptr);

private:
    // In groups, in the order step() relies on.
    enum class State {
        Data,
        RcData,
        RawText,
        ScriptData,
        PlainText,
        ScriptDataEscapeStart,
        ScriptDataEscapeStartDash,
        ScriptDataEscaped,
        ScriptDataEscapedDash,
        ScriptDataEscapedDashDash,
        ScriptDataEscapedLessThan,
        ScriptDataDoubleEscapeStart,
        ScriptDataDoubleEscaped,
        ScriptDataDoubleEscapedDash,
        ScriptDataDoubleEscapedDashDash,
        ScriptDataDoubleEscapedLessThan,
        ScriptDataDoubleEscapeEnd,
        TagOpen,
        EndTagOpen,
        TagName,
        BeforeAttributeName,
        AttributeName,
        AfterAttributeName,
        BeforeAttributeValue,
        AttributeValueDoubleQuoted,
        AttributeValueSingleQuoted,
        AttributeValueUnquoted,
        AfterAttributeValueQuoted,
        SelfClosingStartTag,
        BogusComment,
        MarkupDeclarationOpen,
        CommentStart,
        CommentStartDash,
        Comment,
        CommentLessThan,
        CommentLessThanBang,
        CommentLessThanBangDash,
        CommentLessThanBangDashDash,
        CommentEndDash,
        CommentEnd,
        CommentEndBang,
        Doctype,
        BeforeDoctypeName,
        DoctypeName,
        AfterDoctypeName,
        AfterDoctypePublicKeyword,
        BeforeDoctypePublicId,
        DoctypePublicIdDoubleQuoted,
        DoctypePublicIdSingleQuoted,
        AfterDoctypePublicId,
        BetweenDoctypePublicAndSystemIds,
        AfterDoctypeSystemKeyword,
        BeforeDoctypeSystemId,
        DoctypeSystemIdDoubleQuoted,
        DoctypeSystemIdSingleQuoted,
        AfterDoctypeSystemId,
        BogusDoctype,
        CDataSection,
        CDataSectionBracket,
        CDataSectionEnd,
    };

    // Each step handles one state's input and returns false once the end of the file is sent.
    bool step();
    bool stepText();
    bool stepScript();
    bool stepTag();
    bool stepComment();
    bool stepDoctype();
    bool endOfFile();
    int next() { return m_pos < m_end ? m_in[m_pos++] : Eof; }
    void reconsume(State state, int c)
    {
        if (c != Eof)
            --m_pos;
        m_state = state;
    }

    // Text: a run of the input itself where it can be, copied into a buffer once it cannot.
    void emitInput(qsizetype from, qsizetype to);
    void emitChar(char32_t c);
    void flushText();

    void startTagToken(bool endTag);
    void emitTag();
    void startAttribute();
    void appendName(QString& name, bool attribute);
    HtmlAttribute& currentAttribute() { return m_attributes[m_attributeCount - 1]; }
    void endAttributeName();
    void emitComment();
    void emitDoctype();
    void newDoctype();
    // An end tag that closes RCDATA, RAWTEXT or script data; else the '<' was text.
    void endTagOrText(qsizetype lessThan, State fallback);
    // At '&': appends what the reference stands for (or the '&' alone) to the text or to the
    // attribute value, and moves past it.
    void characterReference(bool inAttribute);
    void appendLiteral(bool inAttribute, qsizetype from, qsizetype to);
    bool lookingAt(QLatin1StringView word, bool ignoreCase) const;

    static constexpr int Eof = -1;
    // How much input is read between two looks at the stop flag.
    static constexpr qsizetype StopCheckInterval = 16384;

    HtmlTokenSink& m_sink;
    State m_state = State::Data;
    bool m_cdataAllowed = false;
    QString m_lastStartTag;

    const char16_t* m_in = nullptr;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qsizetype m_checkAt = 0;

    qsizetype m_textFrom = 0;
    qsizetype m_textTo = 0;
    QString m_textBuffer;

    bool m_endTag = false;
    HtmlStartTag m_tag;
    bool m_dropAttribute = false;
    // The tag's attributes are the first m_attributeCount; the others are kept for their
    // buffers, so a page's tags reuse the same few strings instead of allocating their own.
    std::vector<HtmlAttribute> m_attributes;
    std::size_t m_attributeCount = 0;
    QString m_comment;
    HtmlDoctype m_doctype;
    QString m_scratch; // the "temporary buffer" of the script data escapes
};
