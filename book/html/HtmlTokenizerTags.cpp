// The tokenizer's tags, their attributes, and the character references of text and attributes.
#include "book/html/HtmlTokenizer.h"
#include "book/html/HtmlTokenizerChars.h"

namespace {

// Used for tag and attribute names, one character at a time: NUL becomes U+FFFD and ASCII capitals
// become small letters.
void appendChar(QString& text, int c)
{
    if (c == 0)
        text.append(QChar(static_cast<char16_t>(html::ReplacementCharacter)));
    else
        text.append(QChar(html::toAsciiLower(static_cast<char16_t>(c))));
}

} // namespace

// Appends the run of a tag's or attribute's name up to what ends it (or a NUL), lowercased.
void HtmlTokenizer::appendName(QString& name, bool attribute)
{
    qsizetype p = m_pos;
    bool upper = false;
    for (; p < m_end; ++p) {
        const char16_t c = m_in[p];
        if (html::isWhitespace(c) || c == u'/' || c == u'>' || c == 0 || (attribute && c == u'='))
            break;
        upper = upper || html::isAsciiUpper(c);
    }
    // The run is appended in one piece and lowercased in place only when a capital was seen, and
    // only from start, so earlier text in name is left alone. m_pos stops on the ending character,
    // unread.
    const qsizetype start = name.size();
    name.append(QStringView(m_in + m_pos, p - m_pos));
    if (upper) {
        QChar* letters = name.data();
        for (qsizetype i = start; i < name.size(); ++i)
            letters[i] = QChar(html::toAsciiLower(letters[i].unicode()));
    }
    m_pos = p;
}

// Buffers are reused: the name is emptied and the count reset, while m_attributes keeps its
// entries as a pool for the new tag's attributes.
void HtmlTokenizer::startTagToken(bool endTag)
{
    m_endTag = endTag;
    m_tag.name.truncate(0);
    m_attributeCount = 0;
    m_tag.selfClosing = false;
    m_dropAttribute = false;
}

void HtmlTokenizer::emitTag()
{
    // A flagged duplicate is always the last counted attribute, since startAttribute drops any
    // earlier one before adding; lowering the count removes it.
    if (m_dropAttribute) {
        --m_attributeCount;
        m_dropAttribute = false;
    }
    // The span views the pooled entries in place; later tags empty and refill them, so the sink
    // sees this tag's attributes only until the next tag is read.
    m_tag.attributes = std::span<const HtmlAttribute>(m_attributes.data(), m_attributeCount);
    // Pending text goes out first so it precedes the tag. End tags still collect attributes, but
    // the sink gets only the name.
    flushText();
    // The sink may switch the state for the element's content.
    m_state = State::Data;
    if (m_endTag) {
        m_sink.endTag(m_tag.name);
    } else {
        // Copied, not shared: the tag's name is reused for the next tag without a new buffer.
        m_lastStartTag.truncate(0);
        m_lastStartTag.append(QStringView(m_tag.name));
        m_sink.startTag(m_tag);
    }
}

void HtmlTokenizer::startAttribute()
{
    // A dropped duplicate's slot is freed first, so the new attribute takes it.
    if (m_dropAttribute) {
        --m_attributeCount;
        m_dropAttribute = false;
    }
    // The pool grows only when every entry is in use; a tag with three attributes after one with
    // five reuses three emptied entries.
    if (m_attributeCount == m_attributes.size()) {
        m_attributes.emplace_back();
    } else {
        m_attributes[m_attributeCount].name.truncate(0);
        m_attributes[m_attributeCount].value.truncate(0);
    }
    ++m_attributeCount;
}

// A name given twice keeps its first value, as browsers do; the later one is read and dropped.
void HtmlTokenizer::endAttributeName()
{
    const QString& name = currentAttribute().name;
    // Checks each attribute before the last counted one, whose name just ended, and only sets a
    // flag: in <p id=a ID=b> the second name is lowercased to "id", matches, and is dropped once
    // the next attribute starts or the tag is emitted.
    for (std::size_t i = 0; i + 1 < m_attributeCount; ++i) {
        if (m_attributes[i].name == name) {
            m_dropAttribute = true;
            return;
        }
    }
}

bool HtmlTokenizer::stepTag()
{
    int c = next();
    switch (m_state) {
    case State::TagOpen:
        if (c == '!') {
            m_state = State::MarkupDeclarationOpen;
        } else if (c == '/') {
            m_state = State::EndTagOpen;
        } else if (html::isAsciiAlpha(c)) {
            // The letter is read again as the name's first character.
            startTagToken(false);
            reconsume(State::TagName, c);
        } else if (c == '?') {
            m_comment.truncate(0);
            // The '?' is read again as the comment's first character: "<?xml?>" gives the comment
            // "?xml?".
            reconsume(State::BogusComment, c);
        } else {
            // A '<' that opens nothing is text.
            reconsume(State::Data, c);
            // reconsume stepped back onto c, so m_pos - 1 is the '<', sent as one character of
            // text; c is then read again in Data.
            emitInput(m_pos - 1, m_pos);
        }
        return true;
    case State::EndTagOpen:
        if (html::isAsciiAlpha(c)) {
            startTagToken(true);
            reconsume(State::TagName, c);
        } else if (c == '>') {
            m_state = State::Data;
        } else if (c == Eof) {
            // At the end of input "</" stays as text: the range covers the '<' and '/' just read.
            emitInput(m_pos - 2, m_pos);
            m_state = State::Data;
        } else {
            m_comment.truncate(0);
            // Anything else after "</" starts a bogus comment that holds it: "</ x>" gives the
            // comment " x".
            reconsume(State::BogusComment, c);
        }
        return true;
    case State::TagName:
        // reconsume puts m_pos back on c so appendName reads the run from c; next() then returns
        // what ended it: whitespace, '/', '>', a NUL or the end.
        reconsume(State::TagName, c);
        appendName(m_tag.name, false);
        c = next();
        if (html::isWhitespace(c))
            m_state = State::BeforeAttributeName;
        else if (c == '/')
            m_state = State::SelfClosingStartTag;
        else if (c == '>')
            emitTag();
        else if (c == Eof)
            m_state = State::Data; // an unfinished tag is dropped
        else
            appendChar(m_tag.name, c); // NUL
        return true;
    case State::BeforeAttributeName:
        while (html::isWhitespace(c))
            c = next();
        // These are read again in AfterAttributeName, which handles them for both states.
        if (c == '/' || c == '>' || c == Eof) {
            reconsume(State::AfterAttributeName, c);
        } else {
            startAttribute();
            // A name may start with '=': <a =b> has an attribute named "=b". That '=' stays
            // consumed and goes into the name directly, while any other c is stepped back over for
            // appendName; both go on in AttributeName.
            if (c == '=')
                currentAttribute().name.append(u'=');
            else
                reconsume(State::AttributeName, c);
            m_state = State::AttributeName;
        }
        return true;
    case State::AttributeName:
        reconsume(State::AttributeName, c);
        appendName(currentAttribute().name, true);
        c = next();
        // A NUL is replaced and the state stays AttributeName, so the name is complete, and
        // checked for duplicates, only at another ending character.
        if (c == 0) {
            appendChar(currentAttribute().name, c);
        } else {
            endAttributeName();
            if (c == '=')
                m_state = State::BeforeAttributeValue;
            else
                reconsume(State::AfterAttributeName, c);
        }
        return true;
    case State::AfterAttributeName:
        while (html::isWhitespace(c))
            c = next();
        if (c == '/') {
            m_state = State::SelfClosingStartTag;
        } else if (c == '=') {
            m_state = State::BeforeAttributeValue;
        } else if (c == '>') {
            emitTag();
        } else if (c == Eof) {
            m_state = State::Data;
        } else {
            // The previous attribute keeps an empty value; the new name starts with c.
            startAttribute();
            reconsume(State::AttributeName, c);
        }
        return true;
    case State::BeforeAttributeValue:
        while (html::isWhitespace(c))
            c = next();
        if (c == '"')
            m_state = State::AttributeValueDoubleQuoted;
        else if (c == '\'')
            m_state = State::AttributeValueSingleQuoted;
        else if (c == '>')
            emitTag();
        else
            reconsume(State::AttributeValueUnquoted, c);
        return true;
    case State::AttributeValueDoubleQuoted:
    case State::AttributeValueSingleQuoted:
    case State::AttributeValueUnquoted: {
        // Steps back onto c so the scan starts with it; quote matters only in the two quoted
        // states.
        reconsume(m_state, c);
        const bool unquoted = m_state == State::AttributeValueUnquoted;
        const char16_t quote = m_state == State::AttributeValueDoubleQuoted ? u'"' : u'\'';
        qsizetype p = m_pos;
        if (unquoted) {
            while (p < m_end && !html::isWhitespace(m_in[p]) && m_in[p] != u'&' &&
                   m_in[p] != u'>' && m_in[p] != 0)
                ++p;
        } else {
            while (p < m_end && m_in[p] != quote && m_in[p] != u'&' && m_in[p] != 0)
                ++p;
        }
        QString& value = currentAttribute().value;
        value.append(QStringView(m_in + m_pos, p - m_pos));
        m_pos = p;
        c = next();
        // After '&' or a NUL the state is unchanged, so the next call goes on with the same value.
        if (c == '&')
            characterReference(true);
        else if (c == 0)
            value.append(QChar(static_cast<char16_t>(html::ReplacementCharacter)));
        else if (c == Eof)
            m_state = State::Data;
        else if (!unquoted)
            m_state = State::AfterAttributeValueQuoted;
        else if (c == '>')
            emitTag();
        else
            m_state = State::BeforeAttributeName;
        return true;
    }
    case State::AfterAttributeValueQuoted:
        if (html::isWhitespace(c))
            m_state = State::BeforeAttributeName;
        else if (c == '/')
            m_state = State::SelfClosingStartTag;
        else if (c == '>')
            emitTag();
        else if (c == Eof)
            m_state = State::Data;
        else
            reconsume(State::BeforeAttributeName, c);
        return true;
    default: // self-closing start tag
        if (c == '>') {
            m_tag.selfClosing = true;
            emitTag();
        } else if (c == Eof) {
            m_state = State::Data;
        } else {
            // A '/' not followed by '>' is ignored: <br/ x> gives an attribute x and no
            // self-closing flag.
            reconsume(State::BeforeAttributeName, c);
        }
        return true;
    }
}

// Sends source text unchanged, into the current attribute's value or to the sink as text.
void HtmlTokenizer::appendLiteral(bool inAttribute, qsizetype from, qsizetype to)
{
    if (inAttribute)
        currentAttribute().value.append(QStringView(m_in + from, to - from));
    else
        emitInput(from, to);
}

// Called just past the '&'. What is not a reference stays as written: the '&' is sent alone and
// the characters after it are read again in the state that met it, where they are plain text.
void HtmlTokenizer::characterReference(bool inAttribute)
{
    // The '&' was just read, so it sits at m_pos - 1 and is kept when the text goes out as
    // written.
    const qsizetype ampersand = m_pos - 1;
    char32_t first = 0;
    char32_t second = 0;
    if (m_pos < m_end && m_in[m_pos] == u'#') {
        qsizetype p = m_pos + 1;
        const bool hex = p < m_end && (m_in[p] == u'x' || m_in[p] == u'X');
        if (hex)
            ++p;
        const qsizetype digits = p;
        char32_t value = 0;
        // The clamp keeps value at most 0x110000, so value * 16 + 15 stays far inside 32 bits
        // however many digits follow: "&#x41;" gives 0x41, "&#99999999999;" gives 0x110000, which
        // numericReference turns into U+FFFD. (c | 0x20) maps 'A'-'F' onto 'a'-'f', so 'C' gives
        // 12.
        for (; p < m_end; ++p) {
            const char16_t c = m_in[p];
            char32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && (c | 0x20) >= u'a' && (c | 0x20) <= u'f')
                digit = (c | 0x20) - u'a' + 10;
            else
                break;
            // Past U+10FFFF the value no longer matters, only that it is too large.
            value = std::min<char32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        if (p == digits) { // "&#" or "&#x" with no digit: text
            appendLiteral(inAttribute, ampersand, p);
            // "&#" or "&#x" is sent as text and m_pos moves past it; what follows is read again
            // normally.
            m_pos = p;
            return;
        }
        // The ';' is optional and consumed when present.
        if (p < m_end && m_in[p] == u';')
            ++p;
        m_pos = p;
        first = html::numericReference(value);
    } else {
        // The longest matching name is taken; length 0 means none matched, and when it is above 0,
        // m_in[after - 1] is the name's last character.
        const qsizetype length =
            html::matchNamedReference(QStringView(m_in + m_pos, m_end - m_pos), first, second);
        const qsizetype after = m_pos + length;
        // In an attribute, an old name without ';' followed by '=' or a letter or digit is
        // part of a URL's query ("?a=1&copy=2"), not a reference.
        if (length == 0 || (inAttribute && m_in[after - 1] != u';' && after < m_end &&
                            (m_in[after] == u'=' || html::isAsciiAlphanumeric(m_in[after])))) {
            // Only the '&' is sent and m_pos stays just past it, so the name's letters are read
            // again as plain text.
            appendLiteral(inAttribute, ampersand, m_pos);
            return;
        }
        m_pos = after;
    }
    // second is nonzero only for references that stand for two code points; in an attribute, code
    // points past U+FFFF are stored as surrogate pairs.
    if (inAttribute) {
        QString& value = currentAttribute().value;
        html::appendCodePoint(value, first);
        if (second)
            html::appendCodePoint(value, second);
    } else {
        emitChar(first);
        if (second)
            emitChar(second);
    }
}
