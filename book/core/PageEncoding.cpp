#include "book/core/PageEncoding.h"

#include "project/core/CodePage.h"

#include <QHash>
#include <cstring>

namespace PageEncoding {
namespace {

// The labels browsers accept, by the encoding each names. "replacement" stands for encodings
// browsers refuse to read (ISO-2022-KR and the like): their pages are read as undeclared ones.
const QHash<QByteArray, QByteArray>& labels()
{
    // Each encoding with its labels, separated by spaces.
    static const char* const encodings[][2] = {
        {"UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
        {"IBM866", "866 cp866 csibm866 ibm866"},
        {"ISO-8859-2", "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 "
                       "iso_8859-2:1987 l2 latin2"},
        {"ISO-8859-3", "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 "
                       "iso_8859-3:1988 l3 latin3"},
        {"ISO-8859-4", "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 "
                       "iso_8859-4:1988 l4 latin4"},
        {"ISO-8859-5", "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 "
                       "iso_8859-5 iso_8859-5:1988"},
        {"ISO-8859-6",
         "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 "
         "iso-8859-6-e iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
        {"ISO-8859-7", "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 "
                       "iso8859-7 iso88597 iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
        {"ISO-8859-8", "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 "
                       "iso8859-8 iso88598 iso_8859-8 iso_8859-8:1988 visual"},
        {"ISO-8859-8-I", "csiso88598i iso-8859-8-i logical"},
        {"ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
        {"ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
        {"ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
        {"ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
        {"ISO-8859-16", "iso-8859-16"},
        {"KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
        {"KOI8-U", "koi8-ru koi8-u"},
        {"macintosh", "csmacintosh mac macintosh x-mac-roman"},
        {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
        {"windows-1250", "cp1250 windows-1250 x-cp1250"},
        {"windows-1251", "cp1251 windows-1251 x-cp1251"},
        {"windows-1252",
         "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
         "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
        {"windows-1253", "cp1253 windows-1253 x-cp1253"},
        {"windows-1254", "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 "
                         "iso_8859-9:1989 l5 latin5 windows-1254 x-cp1254"},
        {"windows-1255", "cp1255 windows-1255 x-cp1255"},
        {"windows-1256", "cp1256 windows-1256 x-cp1256"},
        {"windows-1257", "cp1257 windows-1257 x-cp1257"},
        {"windows-1258", "cp1258 windows-1258 x-cp1258"},
        {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian"},
        {"GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
        {"gb18030", "gb18030"},
        {"Big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
        {"EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
        {"ISO-2022-JP", "csiso2022jp iso-2022-jp"},
        {"Shift_JIS", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
        {"EUC-KR", "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 "
                   "ksc5601 ksc_5601 windows-949"},
        {"replacement",
         "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement"},
        {"UTF-16BE", "unicodefffe utf-16be"},
        {"UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
        {"x-user-defined", "x-user-defined"},
    };
    static const QHash<QByteArray, QByteArray> table = [] {
        QHash<QByteArray, QByteArray> byLabel;
        for (const auto& [name, names] : encodings)
            for (const QByteArray& label : QByteArray(names).split(' '))
                byLabel.insert(label, name);
        return byLabel;
    }();
    return table;
}

// The name under which Qt's converters (ICU) read what browsers read under `name`: browsers
// read the older Asian encodings by their later supersets.
QByteArray converterName(const QByteArray& name)
{
    if (name == "GBK")
        return "gb18030";
    if (name == "Big5")
        return "Big5-HKSCS";
    if (name == "EUC-KR")
        return "windows-949";
    if (name == "Shift_JIS")
        return "windows-31j";
    if (name == "ISO-8859-8-I")
        return "ISO-8859-8";
    return name;
}

bool decodable(const QByteArray& name)
{
    if (name == "UTF-8" || name == "windows-1252" || name == "UTF-16LE" || name == "UTF-16BE")
        return true;
    if (name.isEmpty() || name == "replacement" || name == "x-user-defined")
        return false;
    return QStringDecoder(converterName(name).constData()).isValid();
}

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool startsWithNoCase(QByteArrayView bytes, qsizetype at, const char* word)
{
    const qsizetype length = qsizetype(std::strlen(word));
    if (bytes.size() - at < length)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (lower(bytes[at + i]) != word[i])
            return false;
    return true;
}

// One attribute of a tag, read the way the browsers' prescan reads it; false at the tag's end
// or the end of the bytes.
bool nextAttribute(QByteArrayView bytes, qsizetype& at, QByteArray& name, QByteArray& value)
{
    const qsizetype size = bytes.size();
    name.clear();
    value.clear();
    while (at < size && (space(bytes[at]) || bytes[at] == '/'))
        ++at;
    if (at >= size || bytes[at] == '>')
        return false;
    for (;; ++at) {
        if (at >= size)
            return false;
        const char c = bytes[at];
        if (c == '=' && !name.isEmpty()) {
            ++at;
            break;
        }
        if (space(c)) {
            while (at < size && space(bytes[at]))
                ++at;
            if (at >= size)
                return false;
            if (bytes[at] != '=')
                return true;
            ++at;
            break;
        }
        if (c == '/' || c == '>')
            return true;
        name += lower(c);
    }
    while (at < size && space(bytes[at]))
        ++at;
    if (at >= size)
        return false;
    if (bytes[at] == '"' || bytes[at] == '\'') {
        const char quote = bytes[at];
        for (++at; at < size; ++at) {
            if (bytes[at] == quote) {
                ++at;
                return true;
            }
            value += lower(bytes[at]);
        }
        return false;
    }
    if (bytes[at] == '>')
        return true;
    for (; at < size; ++at) {
        if (space(bytes[at]) || bytes[at] == '>')
            return true;
        value += lower(bytes[at]);
    }
    return false;
}

// The encoding in a content attribute such as "text/html; charset=koi8-r".
QByteArray encodingInContent(const QByteArray& content)
{
    qsizetype at = 0;
    for (;;) {
        at = content.indexOf("charset", at);
        if (at < 0)
            return {};
        at += 7;
        qsizetype next = at;
        while (next < content.size() && space(content[next]))
            ++next;
        if (next >= content.size() || content[next] != '=')
            continue;
        ++next;
        while (next < content.size() && space(content[next]))
            ++next;
        if (next >= content.size())
            return {};
        const char quote = content[next];
        if (quote == '"' || quote == '\'') {
            const qsizetype end = content.indexOf(quote, next + 1);
            return end < 0 ? QByteArray() : encodingForLabel(content.mid(next + 1, end - next - 1));
        }
        qsizetype end = next;
        while (end < content.size() && !space(content[end]) && content[end] != ';')
            ++end;
        return encodingForLabel(content.mid(next, end - next));
    }
}

// What a <meta> tag whose attributes start at `at` declares, if anything.
QByteArray metaEncoding(QByteArrayView bytes, qsizetype& at)
{
    QList<QByteArray> seen;
    QByteArray name;
    QByteArray value;
    QByteArray charset;
    bool gotPragma = false;
    int needPragma = -1; // unknown, no, yes
    while (nextAttribute(bytes, at, name, value)) {
        if (seen.contains(name))
            continue;
        seen << name;
        if (name == "http-equiv") {
            gotPragma = gotPragma || value == "content-type";
        } else if (name == "content" && charset.isEmpty()) {
            charset = encodingInContent(value);
            if (!charset.isEmpty())
                needPragma = 1;
        } else if (name == "charset") {
            charset = encodingForLabel(value);
            needPragma = 0;
        }
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || charset.isEmpty())
        return {};
    // A page found its <meta> by reading bytes as ASCII, so it cannot be in UTF-16.
    if (charset == "UTF-16LE" || charset == "UTF-16BE")
        return "UTF-8";
    if (charset == "x-user-defined")
        return "windows-1252";
    return charset;
}

// Where a valid UTF-8 sequence starting with byte `b` may go on: its length and the range of its
// second byte, which rules out overlong forms, surrogates and values past U+10FFFF.
struct Lead {
    int length = 0; // 0: no lead byte
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead leadOf(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {};
}

// The sequence starting at `p`: a valid one, a broken one whose `length` bytes browsers replace
// by one U+FFFD, or one that is cut by `end`.
struct Sequence {
    int length;
    bool valid;
    bool cut;
};

Sequence sequenceAt(const unsigned char* p, const unsigned char* end)
{
    if (*p < 0x80)
        return {1, true, false};
    const Lead lead = leadOf(*p);
    if (lead.length == 0)
        return {1, false, false};
    for (int i = 1; i < lead.length; ++i) {
        if (p + i == end)
            return {i, false, true};
        const unsigned char low = i == 1 ? lead.low : 0x80;
        const unsigned char high = i == 1 ? lead.high : 0xBF;
        if (p[i] < low || p[i] > high)
            return {i, false, false};
    }
    return {lead.length, true, false};
}

// The end of the run of whole, valid sequences that starts at `p`.
const unsigned char* validRun(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        // Eight ASCII bytes at a time: most of a page is ASCII.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const Sequence sequence = sequenceAt(p, end);
        if (!sequence.valid)
            break;
        p += sequence.length;
    }
    return p;
}

const char Replacement[] = "\xEF\xBF\xBD";

} // namespace

QByteArray encodingForLabel(QByteArrayView label)
{
    QByteArray key = label.trimmed().toByteArray().toLower();
    return labels().value(key);
}

QByteArray declaredEncoding(QByteArrayView bytes)
{
    bytes = bytes.first(std::min<qsizetype>(bytes.size(), 1024));
    const qsizetype size = bytes.size();
    QByteArray name;
    QByteArray value;
    for (qsizetype at = 0; at < size; ++at) {
        if (bytes[at] != '<')
            continue;
        if (startsWithNoCase(bytes, at, "<!--")) {
            // The "-->" may share its dashes with the "<!--".
            qsizetype end = at + 2;
            while (end + 2 < size &&
                   !(bytes[end] == '-' && bytes[end + 1] == '-' && bytes[end + 2] == '>'))
                ++end;
            if (end + 2 >= size)
                return {};
            at = end + 2;
            continue;
        }
        if (startsWithNoCase(bytes, at, "<meta") && at + 5 < size &&
            (space(bytes[at + 5]) || bytes[at + 5] == '/')) {
            qsizetype inside = at + 5;
            const QByteArray found = metaEncoding(bytes, inside);
            if (!found.isEmpty())
                return found;
            at = inside;
            continue;
        }
        const bool end = at + 1 < size && bytes[at + 1] == '/';
        const qsizetype nameAt = at + (end ? 2 : 1);
        if (nameAt < size && ((bytes[nameAt] | 0x20) >= 'a' && (bytes[nameAt] | 0x20) <= 'z')) {
            at = nameAt;
            while (at < size && !space(bytes[at]) && bytes[at] != '>')
                ++at;
            while (nextAttribute(bytes, at, name, value)) {
            }
            continue;
        }
        if (at + 1 < size &&
            (bytes[at + 1] == '!' || bytes[at + 1] == '/' || bytes[at + 1] == '?')) {
            while (at < size && bytes[at] != '>')
                ++at;
        }
    }
    return {};
}

std::optional<bool> isUtf8(QByteArrayView bytes, const std::atomic_bool* stop)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    constexpr qsizetype Stretch = 4 << 20; // a few milliseconds of checking between looks at stop
    while (p < end) {
        if (stop && stop->load())
            return std::nullopt;
        const auto* const stretchEnd = end - p > Stretch ? p + Stretch : end;
        p = validRun(p, stretchEnd);
        if (p == stretchEnd)
            continue;
        // A sequence across the stretch's end is judged with the bytes after it.
        const Sequence sequence = sequenceAt(p, end);
        if (!sequence.valid)
            return false;
        p += sequence.length;
    }
    return true;
}

std::optional<Choice> choose(QByteArrayView bytes, const std::atomic_bool* stop)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Choice{"UTF-8", 3};
    if (bytes.startsWith("\xFF\xFE"))
        return Choice{"UTF-16LE", 2};
    if (bytes.startsWith("\xFE\xFF"))
        return Choice{"UTF-16BE", 2};
    QByteArray declared = declaredEncoding(bytes);
    if (!decodable(declared))
        declared.clear();
    // Pages that claim UTF-8 without being it were written in the editor's code page and only
    // labelled by a template: they read as pages that declare nothing.
    if (!declared.isEmpty() && declared != "UTF-8")
        return Choice{declared, 0};
    const std::optional<bool> utf8 = isUtf8(bytes, stop);
    if (!utf8)
        return std::nullopt;
    return Choice{*utf8 ? "UTF-8" : "windows-1252", 0};
}

Decoder::Decoder(const QByteArray& encoding)
{
    if (encoding == "UTF-8") {
        m_kind = Kind::Utf8;
    } else if (encoding == "windows-1252") {
        m_kind = Kind::Windows1252;
    } else if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        m_kind = Kind::Utf16;
        m_decoder = QStringDecoder(encoding == "UTF-16LE" ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
    } else {
        m_kind = Kind::Other;
        m_decoder = QStringDecoder(converterName(encoding).constData());
        if (!m_decoder.isValid())
            m_kind = Kind::Windows1252;
    }
}

QByteArrayView Decoder::decode(QByteArrayView piece, bool last)
{
    switch (m_kind) {
    case Kind::Utf8:
        return decodeUtf8(piece, last);
    case Kind::Windows1252:
        m_out = CodePage::fromWindows1252(piece.data(), piece.size()).toUtf8();
        return m_out;
    case Kind::Utf16:
        return decodeUtf16(piece, last);
    case Kind::Other:
        return decodeOther(piece, last);
    }
    return {};
}

QByteArrayView Decoder::decodeUtf8(QByteArrayView piece, bool last)
{
    QByteArrayView input = piece;
    if (!m_carry.isEmpty()) {
        // Rare: a character cut by the end of the previous piece goes on in this one.
        m_joined = m_carry + piece.toByteArray();
        m_carry.clear();
        input = m_joined;
    }
    const auto* const begin = reinterpret_cast<const unsigned char*>(input.data());
    const auto* const end = begin + input.size();
    const auto* p = validRun(begin, end);
    if (p == end)
        return input;
    if (!last && sequenceAt(p, end).cut) {
        m_carry = QByteArray(reinterpret_cast<const char*>(p), end - p);
        return input.first(p - begin);
    }
    m_out.clear();
    m_out.reserve(input.size() + 16);
    m_out.append(input.data(), p - begin);
    while (p < end) {
        const Sequence sequence = sequenceAt(p, end);
        if (sequence.valid) {
            const auto* const run = validRun(p, end);
            m_out.append(reinterpret_cast<const char*>(p), run - p);
            p = run;
            continue;
        }
        if (sequence.cut && !last) {
            m_carry = QByteArray(reinterpret_cast<const char*>(p), end - p);
            break;
        }
        m_out.append(Replacement);
        p += sequence.length;
    }
    return m_out;
}

QByteArrayView Decoder::decodeUtf16(QByteArrayView piece, bool last)
{
    m_oddByte = (m_oddByte != (piece.size() % 2 != 0));
    QString text = m_decoder.decode(piece);
    // A last character cut in half is still one that was there.
    if (last && m_oddByte)
        text += QChar::ReplacementCharacter;
    return appendText(std::move(text), last);
}

QByteArrayView Decoder::decodeOther(QByteArrayView piece, bool last)
{
    QString text = m_decoder.decode(piece);
    if (last) {
        // The converter keeps the start of a cut character to itself; a line break after it
        // makes it give that start up as broken.
        QString tail = m_decoder.decode(QByteArrayView("\n"));
        if (tail.endsWith(u'\n'))
            tail.chop(1);
        text += tail;
    }
    // ICU marks what it cannot read with U+001A, a control character; browsers show U+FFFD.
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return appendText(std::move(text), last);
}

QByteArrayView Decoder::appendText(QString text, bool last)
{
    if (!m_highSurrogate.isNull()) {
        text.prepend(m_highSurrogate);
        m_highSurrogate = QChar();
    }
    // A pair of surrogates cut by the end of a piece is joined with the next piece's text.
    if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
        m_highSurrogate = text.back();
        text.chop(1);
    }
    QChar* chars = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate())
            ++i;
        else if (chars[i].isSurrogate())
            chars[i] = QChar::ReplacementCharacter;
    }
    m_out = text.toUtf8();
    return m_out;
}

} // namespace PageEncoding
