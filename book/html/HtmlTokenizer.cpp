/*
 * Runs the HTML tokenizer over one page. tokenize normalizes line breaks and then calls step until
 * endOfFile. step picks a group of states by their order in State and hands off to stepText,
 * stepScript or the tag, comment and doctype steppers. Text is gathered lazily: emitInput keeps a
 * range of the input and copies into m_textBuffer only when the next range is not adjacent or a
 * decoded character (emitChar) comes between. flushText passes the gathered text to the sink. The
 * stop flag is read once every StopCheckInterval characters, and the text scans halt at m_checkAt
 * so that a long run still passes a check.
 */
#include "book/html/HtmlTokenizer.h"

#include "book/html/HtmlTokenizerChars.h"

#include <algorithm>

HtmlTokenizer::HtmlTokenizer(HtmlTokenSink& sink)
    : m_sink(sink)
{
}

void HtmlTokenizer::setTextState(TextState state)
{
    switch (state) {
    case TextState::Data:
        m_state = State::Data;
        break;
    case TextState::RcData:
        m_state = State::RcData;
        break;
    case TextState::RawText:
        m_state = State::RawText;
        break;
    case TextState::ScriptData:
        m_state = State::ScriptData;
        break;
    case TextState::PlainText:
        m_state = State::PlainText;
        break;
    case TextState::CDataSection:
        m_state = State::CDataSection;
        break;
    }
}

bool HtmlTokenizer::tokenize(QStringView input, const std::atomic_bool* stop)
{
    // The standard reads a page after its line breaks are normalized; doing it up front keeps
    // every state free of a carriage-return case, and most pages have none to normalize.
    QString normalized;
    // Pairs are replaced before lone carriage returns, so each pair gives one line feed. Example:
    // "a\r\r\nb" becomes "a\r\nb", then "a\n\nb", which is two line breaks as intended.
    if (input.contains(u'\r')) {
        normalized = input.toString();
        normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalized.replace(u'\r', u'\n');
        // m_in points into normalized from here on, and normalized lives until tokenize returns.
        input = normalized;
    }
    m_in = input.utf16();
    m_pos = 0;
    m_end = input.size();
    // A zero m_checkAt makes the first pass through the loop look at the stop flag before any
    // input is read.
    m_checkAt = 0;
    m_textFrom = m_textTo = 0;
    m_textBuffer.truncate(0);
    for (;;) {
        if (m_pos >= m_checkAt) {
            // On a stop, text still gathered is dropped without reaching the sink.
            if (stop && stop->load(std::memory_order_relaxed)) {
                m_textFrom = m_textTo = 0;
                m_textBuffer.truncate(0);
                return false;
            }
            // Example: a check at position 0 sets the next one at 16384; stepText's scans end
            // there even inside a run.
            m_checkAt = m_pos + StopCheckInterval;
        }
        // step returns false only from endOfFile, so a true result means the whole page was read.
        if (!step())
            return true;
    }
}

bool HtmlTokenizer::step()
{
    // Each comparison relies on State's order, with each group's last member as its bound.
    // Everything after CommentEndBang goes to stepDoctype, the CDATA section states included.
    if (m_state <= State::PlainText)
        return stepText();
    if (m_state <= State::ScriptDataDoubleEscapeEnd)
        return stepScript();
    if (m_state <= State::SelfClosingStartTag)
        return stepTag();
    if (m_state <= State::CommentEndBang)
        return stepComment();
    return stepDoctype();
}

bool HtmlTokenizer::endOfFile()
{
    // Pending text is sent first so it reaches the sink before the end of the file.
    flushText();
    m_state = State::Data;
    m_sink.endOfFile();
    return false;
}

void HtmlTokenizer::emitInput(qsizetype from, qsizetype to)
{
    // Example: (3,7) then (7,10) only grow the range to 3..10. A later (12,14) copies 3..10 into
    // the buffer and appends 12..14. From then on, every piece is appended to the buffer.
    if (from == to)
        return;
    if (m_textBuffer.isEmpty()) {
        if (m_textFrom == m_textTo) {
            m_textFrom = from;
            m_textTo = to;
            return;
        }
        if (m_textTo == from) {
            m_textTo = to;
            return;
        }
        m_textBuffer.append(QStringView(m_in + m_textFrom, m_textTo - m_textFrom));
        m_textFrom = m_textTo = 0;
    }
    m_textBuffer.append(QStringView(m_in + from, to - from));
}

void HtmlTokenizer::emitChar(char32_t c)
{
    // The pending range is copied first, so the character lands after it. A non-empty buffer
    // therefore always goes with an empty range.
    if (m_textFrom != m_textTo) {
        m_textBuffer.append(QStringView(m_in + m_textFrom, m_textTo - m_textFrom));
        m_textFrom = m_textTo = 0;
    }
    html::appendCodePoint(m_textBuffer, c);
}

void HtmlTokenizer::flushText()
{
    // Only one of the two can hold text, so at most one call is made.
    if (!m_textBuffer.isEmpty()) {
        m_sink.characters(m_textBuffer);
        m_textBuffer.truncate(0);
    } else if (m_textFrom != m_textTo) {
        m_sink.characters(QStringView(m_in + m_textFrom, m_textTo - m_textFrom));
        m_textFrom = m_textTo = 0;
    }
}

// The text states, where nearly all of a page's characters go: a run up to the next character
// that means something in the state is sent as it stands.
bool HtmlTokenizer::stepText()
{
    // The scan stops at the next checkpoint as well as at the end of the input.
    const qsizetype limit = std::min(m_end, m_checkAt);
    const char16_t* in = m_in;
    qsizetype p = m_pos;
    switch (m_state) {
    case State::Data:
        // NUL stays in the text here: the tree builder decides where it is dropped.
        while (p < limit && in[p] != u'<' && in[p] != u'&')
            ++p;
        break;
    case State::RcData:
        // RCDATA stops at NUL so it can be sent as U+FFFD. In Data it stays in the run.
        while (p < limit && in[p] != u'<' && in[p] != u'&' && in[p] != 0)
            ++p;
        break;
    case State::RawText:
    case State::ScriptData:
        while (p < limit && in[p] != u'<' && in[p] != 0)
            ++p;
        break;
    default: // PLAINTEXT
        while (p < limit && in[p] != 0)
            ++p;
        break;
    }
    emitInput(m_pos, p);
    m_pos = p;
    if (p == m_end)
        return endOfFile();
    // Only the checkpoint was reached, so returning lets tokenize read the stop flag before going
    // on.
    if (p == limit)
        return true;
    const char16_t c = in[p];
    m_pos = p + 1;
    if (c == 0) {
        emitChar(html::ReplacementCharacter);
    } else if (c == u'&') {
        characterReference(false);
    } else if (m_state == State::Data) {
        m_state = State::TagOpen;
    } else if (m_pos < m_end && in[m_pos] == u'/') {
        endTagOrText(p, m_state);
    } else if (m_state == State::ScriptData && m_pos < m_end && in[m_pos] == u'!') {
        emitInput(p, p + 2);
        m_pos = p + 2;
        m_state = State::ScriptDataEscapeStart;
    } else {
        emitInput(p, p + 1);
    }
    return true;
}

// `</name` in RCDATA, RAWTEXT or script data ends them when it names the element they belong
// to and the name is followed by what may end a tag name; anything else is text.
void HtmlTokenizer::endTagOrText(qsizetype lessThan, State fallback)
{
    // p runs over the letters after "</". Example: with "title" as the last start tag, "</TITLE>"
    // matches case-insensitively, but "</titles>" has six letters and stays text.
    qsizetype p = lessThan + 2;
    while (p < m_end && html::isAsciiAlpha(m_in[p]))
        ++p;
    const qsizetype length = p - (lessThan + 2);
    bool ends = length > 0 && length == m_lastStartTag.size() && p < m_end &&
                (html::isWhitespace(m_in[p]) || m_in[p] == u'/' || m_in[p] == u'>');
    for (qsizetype i = 0; ends && i < length; ++i)
        ends = html::toAsciiLower(m_in[lessThan + 2 + i]) == m_lastStartTag.at(i).unicode();
    if (!ends) {
        // Only the '<' becomes text. Scanning resumes after it, so "/name" is read again as
        // ordinary text.
        emitInput(lessThan, lessThan + 1);
        m_pos = lessThan + 1;
        m_state = fallback;
        return;
    }
    startTagToken(true);
    m_tag.name = QString::fromUtf16(m_in + lessThan + 2, length).toLower();
    // m_pos stays on the delimiter, which the tag name state then reads.
    m_pos = p;
    // The tag name state ends the name at the character that follows, as it would have.
    m_state = State::TagName;
}

// The states of `<!--` inside a script, where `<script>` and `</script>` nest once more.
bool HtmlTokenizer::stepScript()
{
    const qsizetype limit = std::min(m_end, m_checkAt);
    if (m_state == State::ScriptDataEscaped || m_state == State::ScriptDataDoubleEscaped) {
        qsizetype p = m_pos;
        while (p < limit && m_in[p] != u'-' && m_in[p] != u'<' && m_in[p] != 0)
            ++p;
        emitInput(m_pos, p);
        m_pos = p;
        // The scan stopped at a checkpoint, not at the end. At the end, next() returns Eof below.
        if (p == limit && p != m_end)
            return true;
    }
    const int c = next();
    if (c == Eof)
        return endOfFile();
    const qsizetype at = m_pos - 1;
    // This relies on State's order: the double-escaped states run from ScriptDataDoubleEscaped to
    // ScriptDataDoubleEscapeEnd. DoubleEscapeStart comes earlier and is handled by `start` below.
    const bool doubleEscaped = m_state >= State::ScriptDataDoubleEscaped;
    const State escaped = doubleEscaped ? State::ScriptDataDoubleEscaped : State::ScriptDataEscaped;
    switch (m_state) {
    case State::ScriptDataEscapeStart:
    case State::ScriptDataEscapeStartDash:
        if (c != '-') {
            // "<!" was already emitted, so only the character after it is read again as script
            // data.
            reconsume(State::ScriptData, c);
        } else {
            emitInput(at, m_pos);
            m_state = m_state == State::ScriptDataEscapeStart ? State::ScriptDataEscapeStartDash
                                                              : State::ScriptDataEscapedDashDash;
        }
        return true;
    case State::ScriptDataEscaped:
    case State::ScriptDataDoubleEscaped:
    case State::ScriptDataEscapedDash:
    case State::ScriptDataDoubleEscapedDash:
    case State::ScriptDataEscapedDashDash:
    case State::ScriptDataDoubleEscapedDashDash:
        if (c == '-') {
            emitInput(at, m_pos);
            // The DashDash states have no branch here: further dashes are emitted and the state
            // stays.
            if (m_state == State::ScriptDataEscaped)
                m_state = State::ScriptDataEscapedDash;
            else if (m_state == State::ScriptDataDoubleEscaped)
                m_state = State::ScriptDataDoubleEscapedDash;
            else if (m_state == State::ScriptDataEscapedDash)
                m_state = State::ScriptDataEscapedDashDash;
            else if (m_state == State::ScriptDataDoubleEscapedDash)
                m_state = State::ScriptDataDoubleEscapedDashDash;
        } else if (c == '<') {
            // When escaped, the '<' is held back until the next character shows whether it begins
            // an end tag.
            if (doubleEscaped) {
                emitInput(at, m_pos);
                m_state = State::ScriptDataDoubleEscapedLessThan;
            } else {
                m_state = State::ScriptDataEscapedLessThan;
            }
        } else if (c == '>' && (m_state == State::ScriptDataEscapedDashDash ||
                                m_state == State::ScriptDataDoubleEscapedDashDash)) {
            emitInput(at, m_pos);
            m_state = State::ScriptData;
        } else {
            if (c == 0)
                emitChar(html::ReplacementCharacter);
            else
                emitInput(at, m_pos);
            // Any other character ends the run of dashes.
            m_state = escaped;
        }
        return true;
    case State::ScriptDataEscapedLessThan:
        if (c == '/') {
            endTagOrText(at - 1, State::ScriptDataEscaped);
        } else if (html::isAsciiAlpha(c)) {
            m_scratch.truncate(0);
            // The '<' is emitted now, and the letter is read again so the start state collects the
            // name into m_scratch.
            emitInput(at - 1, at);
            reconsume(State::ScriptDataDoubleEscapeStart, c);
        } else {
            emitInput(at - 1, at);
            reconsume(State::ScriptDataEscaped, c);
        }
        return true;
    case State::ScriptDataDoubleEscapedLessThan:
        if (c == '/') {
            // After "</" in double-escaped script, m_scratch collects the name to see whether it
            // is "script", which returns to the escaped state.
            m_scratch.truncate(0);
            emitInput(at, m_pos);
            m_state = State::ScriptDataDoubleEscapeEnd;
        } else {
            reconsume(State::ScriptDataDoubleEscaped, c);
        }
        return true;
    default: { // the double escape's start and end: is the tag "script"?
        const bool start = m_state == State::ScriptDataDoubleEscapeStart;
        if (html::isWhitespace(c) || c == '/' || c == '>') {
            const bool script = m_scratch == QLatin1StringView("script");
            // With "script", a start enters the double escape and an end leaves it. Any other name
            // keeps the current mode: "<scripts>" stays escaped.
            m_state = script == start ? State::ScriptDataDoubleEscaped : State::ScriptDataEscaped;
            emitInput(at, m_pos);
        } else if (html::isAsciiAlpha(c)) {
            // The letter goes to the text as written and lowercased into m_scratch, so "<SCRIPT "
            // counts too.
            m_scratch.append(QChar(html::toAsciiLower(static_cast<char16_t>(c))));
            emitInput(at, m_pos);
        } else {
            reconsume(start ? State::ScriptDataEscaped : State::ScriptDataDoubleEscaped, c);
        }
        return true;
    }
    }
}
