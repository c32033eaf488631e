/*
 * Streams a page through a byte-level state machine that mends what libxml2 would read otherwise
 * than browsers do. filter puts any bytes held back from the previous piece in front of the new
 * one, then hands the input to the reader for m_state. Each reader writes through put and returns
 * where the next reader starts, or, encoded by holdFrom, where the bytes begin that must wait.
 * State that spans pieces lives in the members: the tag being read, the dashes before a piece
 * inside a comment, and whether the last byte written was "\r".
 */
#include "book/core/MarkupFilter.h"

#include <cstring>

namespace {

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// ASCII only, so a "<" before a multi-byte UTF-8 letter stays text.
bool letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// `at` is the "<" of "</", and `name` must be lower case. The name must be followed by a space,
// "/", ">" or the end of input: "</title>" matches "title" (seven bytes, then ">"), while
// "</titles>" does not.
bool endTagNamed(QByteArrayView input, qsizetype at, const char* name)
{
    const qsizetype length = qsizetype(std::strlen(name));
    if (input.size() - at < length + 2)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (lower(input[at + 2 + i]) != name[i])
            return false;
    const qsizetype after = at + 2 + length;
    return after == input.size() || space(input[after]) || input[after] == '/' ||
           input[after] == '>';
}

qsizetype find(QByteArrayView input, qsizetype from, char c)
{
    const void* found = std::memchr(input.data() + from, c, size_t(input.size() - from));
    return found ? static_cast<const char*>(found) - input.data() : -1;
}

// What the readers below return to say that the bytes from `at` on must wait for the next piece.
qsizetype holdFrom(qsizetype at)
{
    // Always negative, and filter undoes it with -next - 1: at 5 gives -6, and -(-6) - 1 is 5.
    return -at - 1;
}

// Spaces a downlevel mark may hold before its "if": more is no mark, and holding back bytes
// while looking further would make a page of spaces slow.
constexpr qsizetype MarkSpaces = 64;

} // namespace

void MarkupFilter::filter(QByteArrayView piece, bool last, QByteArray& out)
{
    QByteArray joined;
    QByteArrayView input = piece;
    // The join copies only when bytes were held back; m_pending is cleared first, so a reader can
    // hold bytes again.
    if (!m_pending.isEmpty()) {
        joined = m_pending + piece.toByteArray();
        m_pending.clear();
        input = joined;
    }
    qsizetype at = 0;
    while (at < input.size()) {
        qsizetype next = 0;
        switch (m_state) {
        case State::Text:
            next = text(input, at, last, out);
            break;
        case State::Comment:
            next = comment(input, at, out);
            break;
        case State::Mark:
            next = mark(input, at);
            break;
        case State::Tag:
            next = tag(input, at, out);
            break;
        case State::RawText:
            next = rawText(input, at, last, out);
            break;
        case State::EscapedText:
            next = escapedText(input, at, last, out);
            break;
        }
        // The bytes before the hold point were already written; only the rest waits. With `last`
        // set no reader holds, so nothing stays pending after the final piece.
        if (next < 0) {
            m_pending = input.sliced(-next - 1).toByteArray();
            return;
        }
        at = next;
    }
    if (last && m_state == State::Mark) {
        // A mark that no ">" ends is no mark.
        put(out, m_mark.constData(), m_mark.size());
        m_mark.clear();
    }
}

void MarkupFilter::put(QByteArray& out, const char* data, qsizetype size)
{
    if (size == 0)
        return;
    // A "\r" that ended the previous write pairs with a "\n" that starts this one, so "a\r" then
    // "\nb" gives a single break: "a\n" then "b".
    if (m_afterReturn && data[0] == '\n') {
        ++data;
        --size;
    }
    // The readers that drop bytes clear this too, since a "\n" that follows dropped bytes no
    // longer pairs with the "\r" before them.
    m_afterReturn = false;
    const char* const end = data + size;
    while (data < end) {
        const auto* found = static_cast<const char*>(std::memchr(data, '\r', size_t(end - data)));
        if (!found) {
            out.append(data, end - data);
            return;
        }
        out.append(data, found - data);
        out += '\n';
        if (found + 1 == end)
            m_afterReturn = true;
        data = found + 1 < end && found[1] == '\n' ? found + 2 : found + 1;
    }
}

qsizetype MarkupFilter::text(QByteArrayView input, qsizetype at, bool last, QByteArray& out)
{
    const qsizetype size = input.size();
    const qsizetype open = find(input, at, '<');
    if (open < 0) {
        put(out, input.data() + at, size - at);
        return size;
    }
    put(out, input.data() + at, open - at);
    at = open;
    // Eight bytes cover the longest fixed look-ahead, "<![endif", and also "</html" with the byte
    // after it.
    const qsizetype available = size - at;
    auto has = [&](qsizetype count) {
        return available >= count;
    };
    // Wait for the bytes that tell what the "<" starts, unless the page ends first.
    if (!last && !has(8))
        return holdFrom(at);
    if (has(4) && input.sliced(at, 4) == "<!--") {
        const bool empty = (has(5) && input[at + 4] == '>') ||
                           (has(6) && input[at + 4] == '-' && input[at + 5] == '>');
        if (empty) {
            m_afterReturn = false;
            return at + (input[at + 4] == '>' ? 5 : 6);
        }
        put(out, "<!--", 4);
        m_state = State::Comment;
        m_dashes = 0;
        return at + 4;
    }
    // Spaces and tabs after "<![" are skipped up to MarkSpaces bytes from the "<"; then up to five
    // lower-cased bytes decide, enough for "endif". Anything else, such as "<![CDATA[", passes
    // unchanged.
    if (has(3) && input.sliced(at, 3) == "<![") {
        qsizetype word = at + 3;
        while (word < size && word - at < MarkSpaces && (input[word] == ' ' || input[word] == '\t'))
            ++word;
        // Holds while fewer than five bytes follow the spaces, unless the page ends or the spaces
        // reached the limit.
        if (!last && size - word < 5 && word - at < MarkSpaces)
            return holdFrom(at);
        QByteArray mark = input.sliced(word, std::min<qsizetype>(5, size - word)).toByteArray();
        mark = mark.toLower();
        if (mark.startsWith("if") || mark.startsWith("endif")) {
            // Browsers end such a mark at its first ">".
            m_state = State::Mark;
            m_mark.clear();
            return at;
        }
        put(out, "<![", 3);
        return at + 3;
    }
    if (has(3) && input[at + 1] == '/' && letter(input[at + 2])) {
        // Browsers go on putting what follows "</body>" or "</html>" in the body; libxml2's
        // push parser would drop everything after "</html>".
        const bool ignored = endTagNamed(input, at, "body") || endTagNamed(input, at, "html");
        if (!ignored)
            put(out, "</", 2);
        // startTag clears the dropping flags, so they are set after it. For "</body" and "</html",
        // both flags make tag drop the whole end tag, ">" included.
        startTag(true);
        m_dropping = m_droppingTag = ignored;
        return at + 2;
    }
    if (has(2) && letter(input[at + 1])) {
        put(out, "<", 1);
        startTag(false);
        return at + 1;
    }
    // A "<" followed by neither a letter nor "/" and a letter, as in "< " or "<3", stays text.
    put(out, "<", 1);
    return at + 1;
}

qsizetype MarkupFilter::comment(QByteArrayView input, qsizetype at, QByteArray& out)
{
    const qsizetype size = input.size();
    // A ">" closes the comment only with two dashes before it, counted in this input or, when the
    // dashes reach its start, together with those carried in m_dashes: a piece ending in "-" and
    // then one starting with "->" closes at that ">".
    for (qsizetype close = find(input, at, '>'); close >= 0; close = find(input, close + 1, '>')) {
        int dashes = 0;
        qsizetype before = close;
        while (dashes < 2 && before > at && input[before - 1] == '-') {
            --before;
            ++dashes;
        }
        if (dashes < 2 && before == at)
            dashes += m_dashes;
        if (dashes >= 2) {
            put(out, input.data() + at, close + 1 - at);
            m_state = State::Text;
            return close + 1;
        }
    }
    put(out, input.data() + at, size - at);
    int trailing = 0;
    while (trailing < 2 && size - trailing > at && input[size - trailing - 1] == '-')
        ++trailing;
    // At most two trailing dashes count. When the comment text of this input is nothing but those
    // dashes, they add to the count carried in, capped at two.
    m_dashes = size - trailing == at ? std::min(2, m_dashes + trailing) : trailing;
    return size;
}

qsizetype MarkupFilter::mark(QByteArrayView input, qsizetype at)
{
    const qsizetype close = find(input, at, '>');
    if (close < 0) {
        m_mark.append(input.data() + at, input.size() - at);
        return input.size();
    }
    // Nothing of the mark is written; m_mark kept it only in case no ">" came.
    m_mark.clear();
    m_afterReturn = false;
    m_state = State::Text;
    return close + 1;
}

void MarkupFilter::startTag(bool end)
{
    m_state = State::Tag;
    m_tagState = TagState::Name;
    m_tagName.clear();
    m_endTag = end;
    m_attributes = 0;
    m_dropping = m_droppingTag = false;
}

bool MarkupFilter::advanceTag(char c)
{
    switch (m_tagState) {
    // The name is kept lower-cased and cut at 16 bytes; it is only compared with script, style,
    // title and textarea.
    case TagState::Name:
        if (space(c) || c == '/')
            m_tagState = TagState::BeforeAttribute;
        else if (c != '>' && m_tagName.size() < 16)
            m_tagName += lower(c);
        return false;
    // The first byte that is not a space, "/" or ">" starts an attribute, which is what tag
    // counts.
    case TagState::BeforeAttribute:
        if (space(c) || c == '/' || c == '>')
            return false;
        m_tagState = TagState::Attribute;
        return true;
    case TagState::Attribute:
        if (space(c))
            m_tagState = TagState::AfterAttribute;
        else if (c == '/')
            m_tagState = TagState::BeforeAttribute;
        else if (c == '=')
            m_tagState = TagState::BeforeValue;
        return false;
    case TagState::AfterAttribute:
        if (c == '/') {
            m_tagState = TagState::BeforeAttribute;
        } else if (c == '=') {
            m_tagState = TagState::BeforeValue;
        } else if (!space(c) && c != '>') {
            m_tagState = TagState::Attribute;
            return true;
        }
        return false;
    case TagState::BeforeValue:
        if (c == '"')
            m_tagState = TagState::DoubleQuoted;
        else if (c == '\'')
            m_tagState = TagState::SingleQuoted;
        else if (!space(c) && c != '>')
            m_tagState = TagState::Unquoted;
        return false;
    case TagState::Unquoted:
        if (space(c))
            m_tagState = TagState::BeforeAttribute;
        return false;
    case TagState::DoubleQuoted:
    case TagState::SingleQuoted:
        break;
    }
    return false;
}

qsizetype MarkupFilter::tag(QByteArrayView input, qsizetype at, QByteArray& out)
{
    const qsizetype size = input.size();
    qsizetype kept = at; // start of the bytes not yet written
    // Writes from kept up to `to` unless the tag is being dropped, and moves kept on either way.
    auto flush = [&](qsizetype to) {
        if (!m_dropping)
            put(out, input.data() + kept, to - kept);
        kept = to;
    };
    for (qsizetype i = at; i < size; ++i) {
        const char c = input[i];
        // A quoted value is skipped with one search for its closing quote; when this input holds
        // none, the state stays quoted for the next piece.
        if (m_tagState == TagState::DoubleQuoted || m_tagState == TagState::SingleQuoted) {
            const char quote = m_tagState == TagState::DoubleQuoted ? '"' : '\'';
            const qsizetype close = find(input, i, quote);
            if (close < 0) {
                i = size - 1;
                continue;
            }
            i = close;
            m_tagState = TagState::BeforeAttribute;
            continue;
        }
        const bool attributeStarts = advanceTag(c);
        // Counts only start tags. At the 1001st attribute, the bytes before it are written and the
        // rest of the tag is dropped; every further attribute adds to m_droppedAttributes.
        if (attributeStarts && !m_endTag && ++m_attributes > MaxAttributes) {
            if (!m_dropping) {
                flush(i);
                m_dropping = true;
                m_afterReturn = false;
            }
            ++m_droppedAttributes;
        }
        const bool quoted =
            m_tagState == TagState::DoubleQuoted || m_tagState == TagState::SingleQuoted;
        if (c == '>' && !quoted) {
            // A tag that lost attributes still gets its ">", unless it goes whole, as "</body>"
            // does.
            if (m_dropping) {
                if (!m_droppingTag)
                    put(out, ">", 1);
                kept = i + 1;
            }
            flush(i + 1);
            // Only the start tags of script and style switch to raw text, and those of title and
            // textarea to escaped text; m_rawEnd then holds "</" and the name, as in "</style".
            const bool raw = !m_endTag && (m_tagName == "script" || m_tagName == "style");
            const bool escaped = !m_endTag && (m_tagName == "title" || m_tagName == "textarea");
            m_state = raw ? State::RawText : escaped ? State::EscapedText : State::Text;
            if (raw || escaped)
                m_rawEnd = "</" + m_tagName;
            return i + 1;
        }
    }
    // An unfinished tag is written as far as it goes, not held; its state carries into the next
    // piece.
    flush(size);
    return size;
}

qsizetype MarkupFilter::rawText(QByteArrayView input, qsizetype at, bool last, QByteArray& out)
{
    const qsizetype size = input.size();
    for (qsizetype open = find(input, at, '<'); open >= 0; open = find(input, open + 1, '<')) {
        const qsizetype length = m_rawEnd.size();
        // When fewer bytes than m_rawEnd follow a "<", the text before it is written and the rest
        // is held, unless the page ends.
        if (size - open < length) {
            if (last)
                break;
            put(out, input.data() + at, open - at);
            return holdFrom(open);
        }
        // The comparison ignores case, so "</SCRIPT" ends a script too; the end tag is then read
        // in Tag state from its name on.
        if (input.sliced(open, length).toByteArray().toLower() == m_rawEnd) {
            put(out, input.data() + at, open + 2 - at);
            startTag(true);
            return open + 2;
        }
    }
    put(out, input.data() + at, size - at);
    return size;
}

qsizetype MarkupFilter::escapedText(QByteArrayView input, qsizetype at, bool last, QByteArray& out)
{
    const qsizetype size = input.size();
    for (qsizetype open = find(input, at, '<'); open >= 0; open = find(input, at, '<')) {
        put(out, input.data() + at, open - at);
        // The end tag needs the byte after its name to tell "</title>" from "</titles>".
        const qsizetype length = m_rawEnd.size();
        // Holds until one byte beyond the name has come: with "</title", seven bytes, it waits for
        // eight.
        if (size - open <= length && !last)
            return holdFrom(open);
        if (endTagNamed(input, open, m_rawEnd.constData() + 2)) {
            put(out, "</", 2);
            startTag(true);
            return open + 2;
        }
        // Only this "<" is replaced, and reading goes on from the byte after it.
        put(out, "&lt;", 4);
        at = open + 1;
    }
    put(out, input.data() + at, size - at);
    return size;
}
