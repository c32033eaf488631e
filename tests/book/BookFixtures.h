#pragma once

// Small books in temporary folders, and the means to look inside the archives built from them:
// the raw central directory, entries read back through libzip, XML attribute lists.
#include "book/core/BookInput.h"
#include "book/core/EpubBuilder.h"

#include <QRegularExpression>
#include <QtTest>
#include <zip.h>
#include <zlib.h>

namespace bookfixtures {

inline void writeFiles(const QString& root, const QMap<QString, QByteArray>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = root + u'/' + it.key();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

inline QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One entry of the archive's central directory, as the bytes say.
struct Entry {
    QString name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 compressedSize = 0;
    quint32 localOffset = 0;
};

inline quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

inline quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

inline QList<Entry> centralDirectory(const QByteArray& zip)
{
    QList<Entry> entries;
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return entries;
    qsizetype at = u32(zip, end + 16);
    for (int i = 0; i < u16(zip, end + 10); ++i) {
        Entry e;
        e.flags = u16(zip, at + 8);
        e.method = u16(zip, at + 10);
        e.compressedSize = u32(zip, at + 20);
        e.localOffset = u32(zip, at + 42);
        const quint16 nameLength = u16(zip, at + 28);
        e.name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        entries << e;
        at += 46 + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
    }
    return entries;
}

inline QByteArray compressedData(const QByteArray& zip, const Entry& e)
{
    const qsizetype data =
        e.localOffset + 30 + u16(zip, e.localOffset + 26) + u16(zip, e.localOffset + 28);
    return zip.mid(data, e.compressedSize);
}

// The deflate level, 1 to 9, that turns `plain` into exactly `packed`; 0 when none does.
inline int levelThatGives(const QByteArray& plain, const QByteArray& packed)
{
    for (int level = 1; level <= 9; ++level) {
        for (int memLevel : {8, 9}) {
            z_stream z{};
            if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, memLevel, Z_DEFAULT_STRATEGY))
                return 0;
            QByteArray out(int(deflateBound(&z, uLong(plain.size()))), Qt::Uninitialized);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
            z.avail_in = uInt(plain.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, Z_FINISH);
            out.truncate(qsizetype(z.total_out));
            deflateEnd(&z);
            if (out == packed)
                return level;
        }
    }
    return 0;
}

// Reads entries of an EPUB through libzip, as a reading system would.
class Archive {
public:
    explicit Archive(const QString& path)
    {
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    }
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool isOpen() const { return m_zip; }
    QStringList names() const
    {
        QStringList list;
        for (zip_int64_t i = 0; m_zip && i < zip_get_num_entries(m_zip, 0); ++i)
            list << QString::fromUtf8(zip_get_name(m_zip, zip_uint64_t(i), 0));
        return list;
    }
    QByteArray read(const QString& name) const
    {
        zip_stat_t stat;
        if (!m_zip || zip_stat(m_zip, name.toUtf8().constData(), 0, &stat) != 0)
            return {};
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        return got == zip_int64_t(stat.size) ? data : QByteArray();
    }

private:
    zip_t* m_zip = nullptr;
};

// The values of `attribute` on every `element` of an XML document, in order; fails the test on
// any well-formedness error.
// The page with the looks that the book keeps in classes of its own ("qp1" ...) written back
// into style attributes, so a test can read an element's look where the page had it.
inline QByteArray presentationInline(const QByteArray& xhtml)
{
    QString page = QString::fromUtf8(xhtml);
    static const QRegularExpression rule(QStringLiteral(R"(\.(qp\d+)\{([^}]*)\})"));
    QHash<QString, QString> looks;
    for (const QRegularExpressionMatch& m : rule.globalMatch(page))
        looks.insert(m.captured(1),
                     m.captured(2).replace(QStringLiteral("&quot;"), QStringLiteral("\"")));
    static const QRegularExpression classes(QStringLiteral(R"re(class="([^"]*\b)?(qp\d+)")re"));
    QString out;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& m : classes.globalMatch(page)) {
        out += QStringView(page).mid(copied, m.capturedStart() - copied);
        const QString other = m.captured(1).trimmed();
        if (!other.isEmpty())
            out += QStringLiteral("class=\"%1\" ").arg(other);
        out += QStringLiteral("style=\"%1\"").arg(looks.value(m.captured(2)).toHtmlEscaped());
        copied = m.capturedEnd();
    }
    out += QStringView(page).mid(copied);
    return out.toUtf8();
}

inline QStringList xmlValues(const QByteArray& xml, const QString& element,
                             const QString& attribute)
{
    QStringList values;
    QXmlStreamReader reader(xml);
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == element)
            values << reader.attributes().value(attribute).toString();
    }
    if (reader.hasError())
        qWarning() << "not well-formed:" << reader.errorString() << reader.lineNumber();
    return reader.hasError() ? QStringList{"<error>"} : values;
}

// A project with a root folder and an output folder in a temporary folder.
struct Project {
    QTemporaryDir dir;
    BookInput input;

    Project()
    {
        input.root = dir.path() + "/root";
        input.outputFolder = dir.path() + "/out";
        input.bookFileName = "My Book";
        input.caption = "My Book";
        QDir().mkpath(input.root);
        QDir().mkpath(input.outputFolder);
    }
    void add(const QMap<QString, QByteArray>& files, bool ticked = true)
    {
        writeFiles(input.root, files);
        if (ticked) {
            for (const QString& name : files.keys())
                input.tickedFiles << QString(name).replace(u'/', u'\\');
        }
    }
    BuildResult build()
    {
        BookStop stop{false};
        return buildBook(input, stop);
    }
    QStringList outputFiles() const { return QDir(input.outputFolder).entryList(QDir::Files); }
};

} // namespace bookfixtures
