#include "project/core/IniDocument.h"

#include "platform/core/NativeFile.h"
#include "project/core/CodePage.h"

#include <QHashFunctions>
#include <cstring>

namespace {

// Sections and keys match without regard to case: each UTF-16 unit is compared in its simple
// case-folded form. Keys are mostly digits and ASCII words, which fold without a table.
char16_t folded(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return QChar(c).toCaseFolded().unicode();
}

// Qt's seeded hash of the folded text: a file made so that its keys collide under a fixed hash
// would turn every look-up into a walk through all of them.
size_t foldedHash(QStringView text)
{
    constexpr qsizetype Short = 64;
    char16_t shortUnits[Short] = {};
    std::vector<char16_t> longUnits;
    char16_t* units = shortUnits;
    if (text.size() > Short) {
        longUnits.resize(size_t(text.size()));
        units = longUnits.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        units[i] = folded(text[i].unicode());
    return qHashBits(units, size_t(text.size()) * sizeof(char16_t), QHashSeed::globalSeed());
}

bool sameFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && folded(a[i].unicode()) != folded(b[i].unicode()))
            return false;
    return true;
}

QStringView keyOfLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QStringView() : QStringView(line).left(equals);
}

QString cutLine(QString line)
{
    // A character takes at least one byte, and every byte of a short ASCII line is one character.
    if (line.size() <= IniDocument::LineLimit / 3)
        return line;
    if (CodePage::fitsWindows1252(line))
        return line.size() <= IniDocument::LineLimit ? line : line.left(IniDocument::LineLimit);
    const QByteArray bytes = line.toUtf8();
    return QString::fromUtf8(
        bytes.constData(),
        CodePage::utf8CutPoint(bytes.constData(), bytes.size(), IniDocument::LineLimit));
}

} // namespace

template <typename KeyOf>
void IniDocument::KeyIndex::add(qsizetype position, QStringView key, KeyOf keyOf)
{
    if ((m_count + 1) * 2 > qsizetype(m_slots.size())) {
        std::vector<qint32> old(std::max<size_t>(16, m_slots.size() * 2), 0);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (qint32 entry : old) {
            if (entry == 0)
                continue;
            size_t slot = foldedHash(keyOf(entry - 1)) & mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = entry;
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = foldedHash(key) & mask;
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask)
        if (sameFolded(keyOf(m_slots[slot] - 1), key))
            return; // the first one stays
    m_slots[slot] = qint32(position + 1);
    ++m_count;
}

template <typename KeyOf> qsizetype IniDocument::KeyIndex::find(QStringView key, KeyOf keyOf) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = foldedHash(key) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask)
        if (sameFolded(keyOf(m_slots[slot] - 1), key))
            return m_slots[slot] - 1;
    return -1;
}

// Reading rules: a line ends at LF or CR LF, and a CR anywhere else is dropped; a line keeps its
// first 255 bytes; byte 26 ends the file; empty lines are skipped; "[name]" starts a section, a
// section seen before (case ignored) is dropped with all its lines, and lines before the first
// section are dropped. Every other line is kept as it stands.
IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    const char* data = bytes.constData();
    qsizetype size = bytes.size();
    if (const void* end = std::memchr(data, 26, size_t(size)))
        size = static_cast<const char*>(end) - data;
    const bool utf8 = CodePage::detect(data, size) == CodePage::Encoding::Utf8;

    Section* current = nullptr;
    QByteArray withoutCr;
    qsizetype pos = 0;
    while (pos < size) {
        const char* start = data + pos;
        const void* lf = std::memchr(start, '\n', size_t(size - pos));
        const qsizetype length = lf ? static_cast<const char*>(lf) - start : size - pos;
        pos += length + 1;

        const char* line = start;
        qsizetype lineLength = length;
        if (lineLength > 0 && line[lineLength - 1] == '\r')
            --lineLength; // CR LF, the usual end
        if (std::memchr(line, '\r', size_t(lineLength))) {
            withoutCr.resize(0);
            for (qsizetype i = 0; i < lineLength; ++i)
                if (line[i] != '\r')
                    withoutCr.append(line[i]);
            line = withoutCr.constData();
            lineLength = withoutCr.size();
        }
        if (lineLength == 0)
            continue;
        if (lineLength > LineLimit)
            lineLength = utf8 ? CodePage::utf8CutPoint(line, lineLength, LineLimit) : LineLimit;
        QString text = utf8 ? QString::fromUtf8(line, lineLength)
                            : CodePage::fromWindows1252(line, lineLength);

        if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') {
            const QString name = text.mid(1, text.size() - 2);
            current = doc.findSection(name) ? nullptr : &doc.sectionFor(name);
        } else if (current) {
            doc.appendLine(*current, std::move(text));
        }
    }
    return doc;
}

IniDocument IniDocument::open(const QString& path, QString* error, bool* exists)
{
    // No project is anywhere near this size; a device or a pipe is refused before it is read.
    constexpr qint64 Largest = qint64(512) << 20;
    const NativeFile::Reading reading = NativeFile::read(path, Largest);
    if (exists)
        *exists = reading.exists;
    if (!reading.error.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, reading.error);
        return {};
    }
    return fromBytes(reading.bytes);
}

void IniDocument::appendLine(Section& section, QString line)
{
    section.lines.append(std::move(line));
    const qsizetype position = section.lines.size() - 1;
    if (const QStringView key = keyOfLine(section.lines.at(position)); key.data())
        section.keys.add(position, key,
                         [&section](qsizetype i) { return keyOfLine(section.lines.at(i)); });
}

qsizetype IniDocument::sectionPosition(QStringView name) const
{
    return m_sectionIndex.find(
        name, [this](qsizetype i) { return QStringView(m_sections[size_t(i)].name); });
}

const IniDocument::Section* IniDocument::findSection(QStringView name) const
{
    const qsizetype position = sectionPosition(name);
    return position < 0 ? nullptr : &m_sections[size_t(position)];
}

const QString* IniDocument::find(QStringView section, QStringView key) const
{
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    const qsizetype line =
        found->keys.find(key, [found](qsizetype i) { return keyOfLine(found->lines.at(i)); });
    return line < 0 ? nullptr : &found->lines.at(line);
}

QString IniDocument::readText(QStringView section, QStringView key,
                              const QString& defaultValue) const
{
    const QString* line = find(section, key);
    return line ? line->mid(line->indexOf(u'=') + 1) : defaultValue;
}

int IniDocument::readNumber(QStringView section, QStringView key, int defaultValue) const
{
    return IniNumbers::parse(readText(section, key, {})).value_or(defaultValue);
}

IniDocument::Section& IniDocument::sectionFor(const QString& name)
{
    if (const qsizetype position = sectionPosition(name); position >= 0)
        return m_sections[size_t(position)];
    m_sections.push_back({name, {}, {}});
    m_sectionIndex.add(qsizetype(m_sections.size() - 1), name,
                       [this](qsizetype i) { return QStringView(m_sections[size_t(i)].name); });
    return m_sections.back();
}

void IniDocument::writeText(const QString& section, const QString& key, const QString& value)
{
    Section& target = sectionFor(section);
    QString line = cutLine(key + u'=' + value);
    // A line break would end the entry early and start a line of its own, perhaps a section
    // header that hides the rest of the file; a text pasted into a one-line field can hold one.
    for (QChar& c : line)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    const qsizetype found =
        target.keys.find(key, [&target](qsizetype i) { return keyOfLine(target.lines.at(i)); });
    // The key stays the same text up to case, so the index need not move.
    if (found >= 0)
        target.lines[found] = std::move(line);
    else
        appendLine(target, std::move(line));
    m_changed = true;
}

void IniDocument::writeNumber(const QString& section, const QString& key, int value)
{
    writeText(section, key, QString::number(value));
}

QByteArray IniDocument::toBytes() const
{
    bool fits = true;
    for (const Section& section : m_sections) {
        fits = fits && CodePage::fitsWindows1252(section.name);
        for (const QString& line : section.lines)
            fits = fits && CodePage::fitsWindows1252(line);
    }
    if (!fits)
        return encoded(CodePage::Encoding::Utf8);
    // Windows-1252 text whose bytes happen to form UTF-8 ("Ã©" is the UTF-8 of "é") would read
    // back as other characters; UTF-8 keeps it as it is.
    QByteArray bytes = encoded(CodePage::Encoding::Windows1252);
    if (CodePage::detect(bytes.constData(), bytes.size()) == CodePage::Encoding::Utf8)
        bytes = encoded(CodePage::Encoding::Utf8);
    return bytes;
}

QByteArray IniDocument::encoded(CodePage::Encoding encoding) const
{
    const bool utf8 = encoding == CodePage::Encoding::Utf8;
    qsizetype estimate = 0;
    for (const Section& section : m_sections)
        for (const QString& line : section.lines)
            estimate += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(utf8 ? estimate * 2 : estimate + 1024);
    // A line that fits in 255 characters may still need more than 255 bytes in UTF-8. A header
    // is cut inside its name, so that it stays a header and its lines stay in a section of
    // their own, if under a shorter name.
    const auto append = [&bytes, utf8](const QString& text, qsizetype limit) {
        if (!utf8) {
            bytes += CodePage::toWindows1252(text);
            return;
        }
        const QByteArray utf8Text = text.toUtf8();
        bytes.append(utf8Text.constData(),
                     CodePage::utf8CutPoint(utf8Text.constData(), utf8Text.size(), limit));
    };
    for (const Section& section : m_sections) {
        if (section.lines.isEmpty())
            continue;
        bytes += '[';
        append(section.name, IniDocument::LineLimit - 2);
        bytes += "]\r\n";
        for (const QString& line : section.lines) {
            append(line, IniDocument::LineLimit);
            bytes += "\r\n";
        }
        bytes += "\r\n";
    }
    return bytes;
}

QString IniDocument::close(const QString& path)
{
    if (!m_changed)
        return {};
    if (const std::optional<QString> reason = NativeFile::write(path, toBytes()))
        return QStringLiteral("Cannot save \"%1\": %2").arg(path, *reason);
    m_changed = false;
    return {};
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names << section.name;
    return names;
}

QStringList IniDocument::lines(QStringView section) const
{
    const Section* found = findSection(section);
    return found ? found->lines : QStringList();
}

qsizetype IniDocument::highestNumberedKey(QStringView section) const
{
    const Section* found = findSection(section);
    if (!found)
        return -1;
    qsizetype highest = -1;
    for (const QString& line : found->lines) {
        const QStringView key = keyOfLine(line);
        // Only the form a number is written in: digits, no sign, no leading zero.
        if (key.isEmpty() || key.size() > 18 || (key.size() > 1 && key.front() == u'0'))
            continue;
        qsizetype number = 0;
        bool digits = true;
        for (QChar c : key) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            number = number * 10 + (c.unicode() - u'0');
        }
        if (digits)
            highest = std::max(highest, number);
    }
    return highest;
}

qsizetype IniDocument::lineCount(QStringView section) const
{
    const Section* found = findSection(section);
    return found ? found->lines.size() : 0;
}

std::optional<qint32> IniNumbers::parse(QStringView text)
{
    QString hexForm;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        hexForm = QLatin1Char('$') + text.mid(2).toString();
        text = hexForm;
    }
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    const bool hex = text.startsWith(u'$');
    if (hex)
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;

    quint64 value = 0;
    for (QChar c : text) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + quint64(digit);
        // Hexadecimal fills 32 bits and wraps into the sign; decimal must fit as it stands.
        if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    if (!hex && !negative && value > 0x7FFFFFFFull)
        return std::nullopt;
    const auto bits = quint32(value);
    return negative ? qint32(0u - bits) : qint32(bits);
}
