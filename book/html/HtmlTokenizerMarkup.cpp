// The tokenizer's comments, DOCTYPE and CDATA sections.
#include "book/html/HtmlTokenizer.h"
#include "book/html/HtmlTokenizerChars.h"

#include <algorithm>

namespace {

// Used for comment text and DOCTYPE identifiers: a NUL becomes U+FFFD and every other code unit is
// kept as it is, with no change of case.
void appendChar(QString& text, int c)
{
    text.append(QChar(static_cast<char16_t>(c == 0 ? html::ReplacementCharacter : char32_t(c))));
}

} // namespace

// Compares the next word.size() code units from m_pos without moving m_pos, so each caller steps
// past the word itself; fewer units left before m_end means no match.
bool HtmlTokenizer::lookingAt(QLatin1StringView word, bool ignoreCase) const
{
    if (m_end - m_pos < word.size())
        return false;
    const QStringView here(m_in + m_pos, word.size());
    return here.compare(word, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// flushText comes first so text read before the comment reaches the sink ahead of it. m_comment is
// not cleared here; each path into a comment clears or sets it when the comment starts.
void HtmlTokenizer::emitComment()
{
    flushText();
    m_state = State::Data;
    m_sink.comment(m_comment);
}

// truncate(0) empties the strings but keeps their buffers for the next DOCTYPE.
void HtmlTokenizer::newDoctype()
{
    m_doctype.name.truncate(0);
    m_doctype.publicId.truncate(0);
    m_doctype.systemId.truncate(0);
    m_doctype.hasName = m_doctype.hasPublicId = m_doctype.hasSystemId = false;
    m_doctype.forceQuirks = false;
}

void HtmlTokenizer::emitDoctype()
{
    flushText();
    m_state = State::Data;
    m_sink.doctype(m_doctype);
}

bool HtmlTokenizer::stepComment()
{
    // Comment text is copied a whole run at a time, not state by state. The run stops at
    // min(m_end, m_checkAt); stopping there before the end returns with the state unchanged, so
    // the run goes on at the next call.
    if (m_state == State::BogusComment || m_state == State::Comment) {
        const qsizetype limit = std::min(m_end, m_checkAt);
        const bool bogus = m_state == State::BogusComment;
        qsizetype p = m_pos;
        if (bogus) {
            // A bogus comment ends only at '>', so its scan stops at '>' and NUL alone; a normal
            // comment must also look at each '<' and '-'.
            while (p < limit && m_in[p] != u'>' && m_in[p] != 0)
                ++p;
        } else {
            while (p < limit && m_in[p] != u'<' && m_in[p] != u'-' && m_in[p] != 0)
                ++p;
        }
        m_comment.append(QStringView(m_in + m_pos, p - m_pos));
        m_pos = p;
        if (p == limit && p != m_end)
            return true;
        // The character after the run: in a bogus comment it can only be '>', NUL or the end; in a
        // comment it is '<', '-', NUL or the end, so the last branch below handles a '-'.
        const int c = next();
        if (c == Eof || (bogus && c == '>')) {
            emitComment();
        } else if (c == 0) {
            appendChar(m_comment, c);
        } else if (c == '<') {
            m_comment.append(u'<');
            m_state = State::CommentLessThan;
        } else {
            m_state = State::CommentEndDash;
        }
        return true;
    }
    // Nothing is consumed here: each branch moves m_pos past the keyword it saw. "doctype" matches
    // in any case, "--" and "[CDATA[" only exactly.
    if (m_state == State::MarkupDeclarationOpen) {
        if (lookingAt(QLatin1StringView("--"), false)) {
            m_pos += 2;
            m_comment.truncate(0);
            m_state = State::CommentStart;
        } else if (lookingAt(QLatin1StringView("doctype"), true)) {
            m_pos += 7;
            m_state = State::Doctype;
        } else if (lookingAt(QLatin1StringView("[CDATA["), false)) {
            m_pos += 7;
            // Only SVG and MathML hold CDATA sections; in HTML the text is a comment's.
            if (m_cdataAllowed) {
                m_state = State::CDataSection;
            } else {
                // The text after "<![CDATA[" goes on after this prefix, so "<![CDATA[x]]>" becomes
                // the comment "[CDATA[x]]".
                m_comment = QStringLiteral("[CDATA[");
                m_state = State::BogusComment;
            }
        } else {
            // With no keyword the current character is left unread and becomes the bogus comment's
            // first character: "<!x>" gives the comment "x".
            m_comment.truncate(0);
            m_state = State::BogusComment;
        }
        return true;
    }
    const int c = next();
    switch (m_state) {
    case State::CommentStart:
        // "<!-->" ends here as an empty comment; "<!--->" ends the same way in CommentStartDash.
        if (c == '-')
            m_state = State::CommentStartDash;
        else if (c == '>')
            emitComment();
        else
            reconsume(State::Comment, c);
        break;
    case State::CommentStartDash:
        if (c == '-') {
            m_state = State::CommentEnd;
        } else if (c == '>' || c == Eof) {
            emitComment();
        } else {
            // The single '-' was not part of a closing "--", so it is text: "<!---x-->" gives
            // "-x".
            m_comment.append(u'-');
            reconsume(State::Comment, c);
        }
        break;
    case State::CommentLessThan:
        if (c == '!') {
            m_comment.append(u'!');
            m_state = State::CommentLessThanBang;
        } else if (c == '<') {
            m_comment.append(u'<');
        } else {
            reconsume(State::Comment, c);
        }
        break;
    case State::CommentLessThanBang:
        // reconsume steps m_pos back over c, so for '-' m_pos is moved forward again: the dash is
        // consumed without being added here, and CommentEndDash or CommentEnd add the held dashes
        // back unless they close the comment.
        reconsume(c == '-' ? State::CommentLessThanBangDash : State::Comment, c);
        if (c == '-')
            ++m_pos;
        break;
    case State::CommentLessThanBangDash:
        reconsume(c == '-' ? State::CommentLessThanBangDashDash : State::CommentEndDash, c);
        if (c == '-')
            ++m_pos;
        break;
    case State::CommentLessThanBangDashDash:
        // Whatever follows "<!--" inside a comment is read as if after "--": "<!--a<!-->" gives
        // the comment "a<!".
        reconsume(State::CommentEnd, c);
        break;
    case State::CommentEndDash:
        if (c == '-') {
            m_state = State::CommentEnd;
        } else if (c == Eof) {
            emitComment();
        } else {
            m_comment.append(u'-');
            reconsume(State::Comment, c);
        }
        break;
    case State::CommentEnd:
        if (c == '>' || c == Eof) {
            emitComment();
        } else if (c == '!') {
            m_state = State::CommentEndBang;
        } else if (c == '-') {
            // Each dash past two before '>' is text: "<!--a--->" gives "a-".
            m_comment.append(u'-');
        } else {
            // "--" not followed by '>' is text: "<!--a--b-->" gives "a--b".
            m_comment.append(QStringLiteral("--"));
            reconsume(State::Comment, c);
        }
        break;
    // After "--!", '>' closes the comment; anything else makes the three characters text.
    default: // comment end bang
        if (c == '-') {
            m_comment.append(QStringLiteral("--!"));
            m_state = State::CommentEndDash;
        } else if (c == '>' || c == Eof) {
            emitComment();
        } else {
            m_comment.append(QStringLiteral("--!"));
            reconsume(State::Comment, c);
        }
        break;
    }
    return true;
}

bool HtmlTokenizer::stepDoctype()
{
    // CDATA text goes straight to the sink as character data, in runs up to the next ']' or
    // min(m_end, m_checkAt); stopping at that limit before the end keeps the state for the next
    // call.
    if (m_state == State::CDataSection) {
        const qsizetype limit = std::min(m_end, m_checkAt);
        qsizetype p = m_pos;
        while (p < limit && m_in[p] != u']')
            ++p;
        emitInput(m_pos, p);
        m_pos = p;
        if (p == m_end)
            return endOfFile();
        if (p < limit) {
            // The ']' is consumed but not sent; CDataSectionBracket sends it when no "]]>"
            // follows.
            ++m_pos;
            m_state = State::CDataSectionBracket;
        }
        return true;
    }
    int c = next();
    // Whitespace is skipped alike in the states between the DOCTYPE's parts.
    if (m_state == State::BeforeDoctypeName || m_state == State::AfterDoctypeName ||
        m_state == State::BeforeDoctypePublicId || m_state == State::BeforeDoctypeSystemId ||
        m_state == State::BetweenDoctypePublicAndSystemIds ||
        m_state == State::AfterDoctypeSystemId) {
        // Only these states skip whitespace here; DoctypeName and the quoted identifiers keep
        // theirs, and the keyword states test for it below.
        while (html::isWhitespace(c))
            c = next();
    }
    // The end of the file ends any DOCTYPE, as one that puts the page in quirks mode.
    if (c == Eof && m_state >= State::Doctype && m_state <= State::BogusDoctype) {
        if (m_state == State::Doctype || m_state == State::BeforeDoctypeName)
            newDoctype();
        if (m_state != State::BogusDoctype)
            m_doctype.forceQuirks = true;
        emitDoctype();
        return true;
    }
    switch (m_state) {
    case State::Doctype:
        // "<!DOCTYPEhtml>" still works: a non-whitespace c is read again as the name's start,
        // while whitespace is consumed by stepping m_pos forward after reconsume stepped back.
        reconsume(State::BeforeDoctypeName, c);
        if (html::isWhitespace(c))
            ++m_pos;
        break;
    case State::BeforeDoctypeName:
        // Whitespace was skipped above, so c starts the name, or is '>' for "<!DOCTYPE>", which
        // has no name and forces quirks.
        newDoctype();
        if (c == '>') {
            m_doctype.forceQuirks = true;
            emitDoctype();
        } else {
            m_doctype.hasName = true;
            reconsume(State::DoctypeName, c);
        }
        break;
    case State::DoctypeName:
        // Reads the whole name in this one step, lowercased, so "HTML" becomes "html"; a NUL
        // becomes U+FFFD.
        for (;; c = next()) {
            if (html::isWhitespace(c)) {
                m_state = State::AfterDoctypeName;
            } else if (c == '>') {
                emitDoctype();
            } else if (c == Eof) {
                m_doctype.forceQuirks = true;
                emitDoctype();
            } else {
                m_doctype.name.append(QChar(c == 0 ? char16_t(0xFFFD)
                                                   : html::toAsciiLower(static_cast<char16_t>(c))));
                continue;
            }
            break;
        }
        break;
    case State::AfterDoctypeName:
        if (c == '>') {
            emitDoctype();
            break;
        }
        // reconsume leaves m_pos on c, so lookingAt sees a keyword from its first letter; a
        // keyword replaces the state after m_pos skips its six letters, while anything else stays
        // BogusDoctype with quirks forced.
        reconsume(State::BogusDoctype, c);
        if (lookingAt(QLatin1StringView("public"), true)) {
            m_pos += 6;
            m_state = State::AfterDoctypePublicKeyword;
        } else if (lookingAt(QLatin1StringView("system"), true)) {
            m_pos += 6;
            m_state = State::AfterDoctypeSystemKeyword;
        } else {
            m_doctype.forceQuirks = true;
        }
        break;
    case State::AfterDoctypePublicKeyword:
    case State::BeforeDoctypePublicId:
    case State::AfterDoctypeSystemKeyword:
    case State::BeforeDoctypeSystemId: {
        // Both flags rely on State's order, with the two system states after the two public ones.
        // Keyword states have not skipped whitespace, so it leads to the before-id state; a quote
        // right after the keyword, as in PUBLIC"x", is taken the same way.
        const bool system = m_state >= State::AfterDoctypeSystemKeyword;
        const bool keyword = m_state == State::AfterDoctypePublicKeyword ||
                             m_state == State::AfterDoctypeSystemKeyword;
        if (keyword && html::isWhitespace(c)) {
            m_state = system ? State::BeforeDoctypeSystemId : State::BeforeDoctypePublicId;
        } else if (c == '"' || c == '\'') {
            (system ? m_doctype.hasSystemId : m_doctype.hasPublicId) = true;
            if (system)
                m_state = c == '"' ? State::DoctypeSystemIdDoubleQuoted
                                   : State::DoctypeSystemIdSingleQuoted;
            else
                m_state = c == '"' ? State::DoctypePublicIdDoubleQuoted
                                   : State::DoctypePublicIdSingleQuoted;
        } else if (c == '>') {
            m_doctype.forceQuirks = true;
            emitDoctype();
        } else {
            m_doctype.forceQuirks = true;
            reconsume(State::BogusDoctype, c);
        }
        break;
    }
    case State::DoctypePublicIdDoubleQuoted:
    case State::DoctypePublicIdSingleQuoted:
    case State::DoctypeSystemIdDoubleQuoted:
    case State::DoctypeSystemIdSingleQuoted: {
        // Same order rule: the system-id states follow the public-id ones. The whole identifier is
        // read in this one step; '>' or the end before the closing quote emits the DOCTYPE with
        // what was read and quirks forced.
        const bool system = m_state >= State::DoctypeSystemIdDoubleQuoted;
        const char16_t quote = m_state == State::DoctypePublicIdDoubleQuoted ||
                                       m_state == State::DoctypeSystemIdDoubleQuoted
                                   ? u'"'
                                   : u'\'';
        QString& id = system ? m_doctype.systemId : m_doctype.publicId;
        for (;; c = next()) {
            if (c == quote) {
                m_state = system ? State::AfterDoctypeSystemId : State::AfterDoctypePublicId;
            } else if (c == '>' || c == Eof) {
                m_doctype.forceQuirks = true;
                emitDoctype();
            } else {
                appendChar(id, c);
                continue;
            }
            break;
        }
        break;
    }
    // A system identifier may follow the public one with or without whitespace before its quote;
    // in Between the whitespace was already skipped.
    case State::AfterDoctypePublicId:
    case State::BetweenDoctypePublicAndSystemIds:
        if (c == '>') {
            emitDoctype();
        } else if (html::isWhitespace(c)) {
            m_state = State::BetweenDoctypePublicAndSystemIds;
        } else if (c == '"' || c == '\'') {
            m_doctype.hasSystemId = true;
            m_state =
                c == '"' ? State::DoctypeSystemIdDoubleQuoted : State::DoctypeSystemIdSingleQuoted;
        } else {
            m_doctype.forceQuirks = true;
            reconsume(State::BogusDoctype, c);
        }
        break;
    case State::AfterDoctypeSystemId:
        // Anything after the system identifier is ignored, and the DOCTYPE still counts.
        if (c == '>')
            emitDoctype();
        else
            reconsume(State::BogusDoctype, c);
        break;
    case State::BogusDoctype:
        // The DOCTYPE is emitted with the forceQuirks set before it turned bogus: true after an
        // unknown keyword, false after a system identifier.
        while (c != '>' && c != Eof)
            c = next();
        if (c == Eof)
            m_pos = m_end;
        emitDoctype();
        break;
    case State::CDataSectionBracket:
        // Only "]" so far: the lone ']' is sent as text before c is read again in the section.
        if (c == ']') {
            m_state = State::CDataSectionEnd;
        } else {
            emitChar(u']');
            reconsume(State::CDataSection, c);
        }
        break;
    default: // CDATA section end
        // Extra ']' characters are text one by one, so "]]]>" sends "]" and ends the section;
        // anything but '>' sends both held brackets.
        if (c == ']') {
            emitChar(u']');
        } else if (c == '>') {
            m_state = State::Data;
        } else {
            emitChar(u']');
            emitChar(u']');
            reconsume(State::CDataSection, c);
        }
        break;
    }
    return true;
}
