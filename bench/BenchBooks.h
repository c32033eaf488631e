/*
 * Writes the benchmark books to disk and describes them as BookInput. makeBook draws every page
 * and picture from one generator seeded with 42 and writes each through write(), which stops the
 * program on any failure; treeBook only lists a tree that already exists. Names in the input use
 * backslashes; links in the pages use slashes.
 */
#pragma once

// The books the book benchmarks build: 1,000 generated pages of old-style HTML in 10 folders,
// each with a JPEG picture, 720 random words and a link to the next page; and a whole tree, every
// file ticked and every page in name order.
#include "book/core/BookInput.h"
#include "sources/core/FileRow.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace bench {

inline constexpr int Pages = 1000;

inline QString pageName(int i)
{
    // The folder is i / 100 in two digits and the page is i in four, so i = 57 gives
    // "chapter00\page0057.htm" and i = 999 gives "chapter09\page0999.htm": 10 folders of 100
    // pages.
    return QStringLiteral("chapter%1\\page%2.htm")
        .arg(i / 100, 2, 10, QLatin1Char('0'))
        .arg(i, 4, 10, QLatin1Char('0'));
}

inline QByteArray page(int i, QRandomGenerator& random)
{
    QByteArray html = "<HTML><HEAD><TITLE>Page " + QByteArray::number(i) +
                      "</TITLE>\n<LINK REL=stylesheet HREF=\"../book.css\"></HEAD>\n"
                      "<BODY BGCOLOR=#FFFFF0><CENTER><FONT FACE=Arial SIZE=+1>Page " +
                      QByteArray::number(i) + "</FONT></CENTER>\n";
    // 12 paragraphs of 60 words make the 720 words; each word is a number below 100000 written in
    // base 36.
    for (int p = 0; p < 12; ++p) {
        html += "<P ALIGN=justify>";
        for (int w = 0; w < 60; ++w)
            html += QByteArray::number(random.bounded(100000), 36) + ' ';
        html += "&eacute;t&eacute; &amp; <B>bold <I>italic</B> end\n";
    }
    html += "<TABLE BORDER=1 CELLPADDING=2><TR><TD>a<TD>b<TR><TD>c<TD>d</TABLE>\n";
    html += "<IMG SRC=\"../pics/p" + QByteArray::number(i) + ".jpg\" ALT=picture ALIGN=left>\n";
    // The last page wraps round, so page 999 links to page 0; "../" leaves the page's own chapter
    // folder.
    const QByteArray next = pageName((i + 1) % Pages).replace('\\', '/').toUtf8();
    html += "<P><A NAME=end></A><A HREF=\"../" + next +
            "#end\">next</A> "
            "<A HREF=\"http://example.org/\">web</A>\n";
    return html;
}

inline QByteArray picture(int i, QRandomGenerator& random)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    // The background hue follows the page number modulo 360, under 200 random 12-pixel squares,
    // saved as JPEG at quality 85.
    painter.fillRect(image.rect(), QColor::fromHsv(i % 360, 120, 220));
    for (int k = 0; k < 200; ++k)
        painter.fillRect(random.bounded(320), random.bounded(240), 12, 12,
                         QColor::fromRgb(random.generate()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

inline void write(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, so chapter and picture folders come into being as their first
    // file is written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline BookInput makeBook(const QString& folder)
{
    // The fixed seed gives the same book every run, as long as pages and pictures keep drawing
    // from the generator in this order.
    QRandomGenerator random(42);
    BookInput input;
    input.root = folder + QStringLiteral("/root");
    input.outputFolder = folder + QStringLiteral("/out");
    input.bookFileName = QStringLiteral("Big Book");
    input.caption = QStringLiteral("Big Book");
    input.compression = Compression::Medium;
    QDir().mkpath(input.outputFolder);
    write(input.root + QStringLiteral("/book.css"), "body { margin: 1em }\n");
    input.tickedFiles << QStringLiteral("book.css");
    for (int i = 0; i < Pages; ++i) {
        write(input.absolutePath(pageName(i)), page(i, random));
        const QString pic = QStringLiteral("pics\\p%1.jpg").arg(i);
        write(input.absolutePath(pic), picture(i, random));
        input.pages << pageName(i);
        // Each page is ticked before its picture, after book.css.
        input.tickedFiles << pageName(i) << pic;
    }
    return input;
}

// A book of every file under `root`, its pages in name order, starting at index.html.
inline BookInput treeBook(const QString& root, const QString& output)
{
    BookInput input;
    input.root = root;
    input.outputFolder = output;
    input.bookFileName = QStringLiteral("tree");
    input.caption = QStringLiteral("Tree");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        input.tickedFiles << QDir(root).relativeFilePath(it.next()).replace(u'/', u'\\');
    // Sorting before the page filter keeps the pages in name order.
    input.tickedFiles.sort();
    for (const QString& name : std::as_const(input.tickedFiles)) {
        if (isPageFile(name))
            input.pages << name;
    }
    // indexOf gives -1 when there is no index.html, which max turns into 0, the first page.
    input.startIndex =
        int(std::max<qsizetype>(0, input.pages.indexOf(QStringLiteral("index.html"))));
    return input;
}

} // namespace bench
