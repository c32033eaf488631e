#pragma once

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

// A picture `size` large in one colour.
inline QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The bytes of an icon file holding each of `images` as one size, in that order. Qt writes an
// icon of one size only, so the sizes are written one by one and their entries joined.
inline QByteArray multiSizeIcon(const QList<QImage>& images)
{
    constexpr int HeaderSize = 6;
    constexpr int EntrySize = 16;
    QByteArray header(HeaderSize, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2); // an icon, not a cursor
    qToLittleEndian<quint16>(quint16(images.size()), header.data() + 4);
    QByteArray entries;
    QByteArray data;
    for (const QImage& image : images) {
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "ico").write(image);
        QByteArray entry = single.mid(HeaderSize, EntrySize);
        const quint32 length = qFromLittleEndian<quint32>(entry.constData() + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry.constData() + 12);
        qToLittleEndian<quint32>(quint32(HeaderSize + EntrySize * images.size() + data.size()),
                                 entry.data() + 12);
        entries += entry;
        data += single.mid(offset, length);
    }
    return header + entries + data;
}

// Writes `image` to `path` as `kind` ("png", "webp", "bmp", "ico" …, or "svg", written as text);
// returns whether it could.
inline bool writePicture(const QString& path, const QString& kind, const QImage& image)
{
    if (kind == "svg") {
        QFile file(path);
        const QByteArray text =
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                           "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>\n")
                .arg(image.width())
                .arg(image.height())
                .arg(image.pixelColor(0, 0).name())
                .toUtf8();
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    QImageWriter writer(path, kind.toLatin1());
    writer.setQuality(100); // lossless where the format has a choice
    return writer.write(image);
}

// Whether two colours are alike within what a lossy encoder or a smooth scaling changes.
inline bool alike(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 &&
           qAbs(a.blue() - b.blue()) <= 8;
}
