#include "project/core/IniDocument.h"

#include "project/core/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <unistd.h>

namespace {

// Sections and keys match without regard to case. Keys are mostly digits and ASCII words, which
// fold without leaving the ASCII range.
QString fold(QStringView text)
{
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) {
            plain = false;
            break;
        }
    }
    return plain ? text.toString() : text.toString().toCaseFolded();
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
        if (std::memchr(start, '\r', size_t(length))) {
            withoutCr.resize(0);
            for (qsizetype i = 0; i < length; ++i)
                if (start[i] != '\r')
                    withoutCr.append(start[i]);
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
            QString name = text.mid(1, text.size() - 2);
            QString key = fold(name);
            if (doc.m_sectionIndex.contains(key)) {
                current = nullptr;
                continue;
            }
            doc.m_sectionIndex.insert(std::move(key), qsizetype(doc.m_sections.size()));
            doc.m_sections.push_back({std::move(name), {}, {}});
            current = &doc.m_sections.back();
        } else if (current) {
            doc.appendLine(*current, std::move(text));
        }
    }
    return doc;
}

IniDocument IniDocument::open(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return {};
    }
    return fromBytes(bytes);
}

void IniDocument::appendLine(Section& section, QString line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals >= 0) {
        QString key = fold(QStringView(line).left(equals));
        if (!section.keys.contains(key))
            section.keys.insert(std::move(key), section.lines.size());
    }
    section.lines.append(std::move(line));
}

const QString* IniDocument::find(QStringView section, QStringView key) const
{
    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.cend())
        return nullptr;
    const Section& found = m_sections[size_t(*s)];
    const auto line = found.keys.constFind(fold(key));
    return line == found.keys.cend() ? nullptr : &found.lines.at(*line);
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
    QString key = fold(name);
    if (const auto found = m_sectionIndex.constFind(key); found != m_sectionIndex.cend())
        return m_sections[size_t(*found)];
    m_sectionIndex.insert(std::move(key), qsizetype(m_sections.size()));
    m_sections.push_back({name, {}, {}});
    return m_sections.back();
}

void IniDocument::writeText(const QString& section, const QString& key, const QString& value)
{
    Section& target = sectionFor(section);
    QString line = cutLine(key + u'=' + value);
    if (const auto found = target.keys.constFind(fold(key)); found != target.keys.cend())
        target.lines[*found] = std::move(line);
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
    qsizetype estimate = 0;
    for (const Section& section : m_sections) {
        fits = fits && CodePage::fitsWindows1252(section.name);
        estimate += section.name.size() + 6;
        for (const QString& line : section.lines) {
            fits = fits && CodePage::fitsWindows1252(line);
            estimate += line.size() + 2;
        }
    }

    QByteArray bytes;
    bytes.reserve(fits ? estimate : estimate * 2);
    const auto append = [&bytes, fits](const QString& text, bool cut) {
        if (fits) {
            bytes += CodePage::toWindows1252(text);
            return;
        }
        // A line that fits in 255 characters may still need more than 255 bytes in UTF-8.
        const QByteArray utf8 = text.toUtf8();
        const qsizetype length =
            cut ? CodePage::utf8CutPoint(utf8.constData(), utf8.size(), IniDocument::LineLimit)
                : utf8.size();
        bytes.append(utf8.constData(), length);
    };
    for (const Section& section : m_sections) {
        if (section.lines.isEmpty())
            continue;
        bytes += '[';
        append(section.name, false);
        bytes += "]\r\n";
        for (const QString& line : section.lines) {
            append(line, true);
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
    const auto failed = [&path](const QFileDevice& file) {
        return QStringLiteral("Cannot save \"%1\": %2").arg(path, file.errorString());
    };
    // Unbuffered, so that a disk that fills up shows in the write itself: a buffered write that
    // the disk cuts short at the final flush has been seen to pass as a whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file);
    const QByteArray bytes = toBytes();
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            file.cancelWriting();
            return failed(file);
        }
        written += step;
    }
    // On disk before it replaces the old file, so that a crash cannot leave an empty project.
    if (::fdatasync(file.handle()) != 0 || !file.commit())
        return failed(file);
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
    const auto found = m_sectionIndex.constFind(fold(section));
    return found == m_sectionIndex.cend() ? QStringList() : m_sections[size_t(*found)].lines;
}

qsizetype IniDocument::lineCount(QStringView section) const
{
    const auto found = m_sectionIndex.constFind(fold(section));
    return found == m_sectionIndex.cend() ? 0 : m_sections[size_t(*found)].lines.size();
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
