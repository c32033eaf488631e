#pragma once

#include "sources/core/FolderScan.h"
#include "sources/core/ProjectFileIO.h"
#include "support/BookSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

// Where a book is asked to go, laid out in a test's folder as an author's disk would be: the
// book's sources, the output folder, and whatever already stands at the book's place.
struct BookPlace {
    QString root;            // the sources: a.htm, b.htm, pic.png and whatever the layout adds
    QString outputFolder;    // also the project file's folder, as the command line has it
    QString bookFileName;    // the Ebook file name
    QString project;         // where the project file goes
    QStringList sourceFiles; // what a scan of the root lists, the author's files alone
    bool refused = false;    // whether a build must refuse the web book's place

    QString webBook() const { return outputFolder + u'/' + bookFileName; }
    QString epub() const { return webBook() + QStringLiteral(".epub"); }

    // The project as the editor would hold it: both formats, every file ticked.
    ProjectSettings settings() const
    {
        ProjectSettings book = bookSettings(root, {"a.htm", "b.htm"}, 0, outputFolder);
        book.foundFiles = sourceFiles;
        for (int row = 0; row < sourceFiles.size(); ++row)
            book.tickedRows << row;
        book.compile.bookFileName = bookFileName;
        book.compile.outputFolder = outputFolder;
        return book;
    }
};

namespace bookplaces {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A book of two pages and a picture under `root`.
inline void writeSources(const QString& root)
{
    writeFile(root + "/a.htm", "<html><head><title>One</title></head><body><p>One <a "
                               "href=\"b.htm\">next</a></p></body></html>");
    writeFile(root + "/b.htm", "<html><head><title>Two</title></head><body><p>Two <a "
                               "href=\"a.htm\">back</a></p><img src=\"pic.png\" alt=\"\"></body>"
                               "</html>");
    writeFile(root + "/pic.png",
              QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                                     "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
}

inline void makeLink(const QString& target, const QString& link)
{
    QVERIFY(QDir().mkpath(QFileInfo(link).path()));
    QVERIFY(QFile::link(target, link));
}

enum class Layout {
    // The sources `manual/` beside `manual.qlp`, and the book named "manual".
    SourcesNamedLikeTheBook,
    // The book written into the root folder, which has a chapter folder of the book's name.
    SubfolderOfTheRoot,
    // An author's folder `out/Book/letter.odt` where the book goes.
    AuthorsFolder,
    // A symbolic link `out/Book` to an author's folder.
    LinkToAnAuthorsFolder,
    // The book written into the root folder under a name no folder has: allowed.
    NewNameInTheRoot,
};

inline BookPlace layOut(Layout layout, const QString& dir)
{
    BookPlace place;
    place.sourceFiles = {"a.htm", "b.htm", "pic.png"};
    switch (layout) {
    case Layout::SourcesNamedLikeTheBook:
        place.root = dir + "/manual";
        place.outputFolder = dir;
        place.bookFileName = "manual";
        place.project = dir + "/manual.qlp";
        place.refused = true;
        break;
    case Layout::SubfolderOfTheRoot:
        place.root = dir + "/site";
        place.outputFolder = place.root;
        place.bookFileName = "Book";
        place.project = place.root + "/site.qlp";
        writeFile(place.root + "/Book/chapter.htm", "<p>The author's chapter</p>");
        place.sourceFiles << "Book\\chapter.htm"
                          << "site.qlp";
        place.refused = true;
        break;
    case Layout::AuthorsFolder:
        place.root = dir + "/src";
        place.outputFolder = dir + "/out";
        place.bookFileName = "Book";
        place.project = place.outputFolder + "/book.qlp";
        writeFile(place.outputFolder + "/Book/letter.odt", "the author's letter");
        place.refused = true;
        break;
    case Layout::LinkToAnAuthorsFolder:
        place.root = dir + "/src";
        place.outputFolder = dir + "/out";
        place.bookFileName = "Book";
        place.project = place.outputFolder + "/book.qlp";
        writeFile(dir + "/letters/letter.odt", "the author's letter");
        makeLink(dir + "/letters", place.webBook());
        place.refused = true;
        break;
    case Layout::NewNameInTheRoot:
        place.root = dir + "/site";
        place.outputFolder = place.root;
        place.bookFileName = "Book";
        place.project = place.root + "/site.qlp";
        place.sourceFiles << "site.qlp";
        break;
    }
    writeSources(place.root);
    return place;
}

inline void addRows()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("sources beside the project named like the book")
        << Layout::SourcesNamedLikeTheBook;
    QTest::newRow("a subfolder of the root named like the book") << Layout::SubfolderOfTheRoot;
    QTest::newRow("an author's folder out/Book") << Layout::AuthorsFolder;
    QTest::newRow("a symbolic link by the book's name") << Layout::LinkToAnAuthorsFolder;
    QTest::newRow("a new name in the root folder") << Layout::NewNameInTheRoot;
}

// Every name, kind, link target, mode and content below `dir`, hidden ones too, links never
// followed; `skipped` paths (and what they hold) left out.
inline QByteArray treeHash(const QString& dir, const QStringList& skipped = {})
{
    QStringList lines;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::any_of(skipped.cbegin(), skipped.cend(), [&path](const QString& skip) {
                return path == skip || path.startsWith(skip + u'/');
            }))
            continue;
        const QFileInfo info(path);
        QString line = path + u' ' + QString::number(int(info.permissions()), 16);
        if (info.isSymLink()) {
            line += QStringLiteral(" -> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                line += u' ' + QString::fromLatin1(QCryptographicHash::hash(
                                                       file.readAll(), QCryptographicHash::Sha256)
                                                       .toHex());
        } else if (info.isDir()) {
            line += QStringLiteral(" /");
        }
        lines << line;
    }
    lines.sort();
    return QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

// Saves the project where the layout puts it, as an author's project would be.
inline void saveProjectOf(const BookPlace& place)
{
    QVERIFY(QDir().mkpath(place.outputFolder));
    const QString saved = saveProject(place.settings(), place.project);
    QVERIFY2(saved.isEmpty(), qPrintable(saved));
}

// A scan of the root lists the author's files alone: a book built into it stays out.
inline void verifyScanListsTheSources(const BookPlace& place)
{
    QStringList found = scanFolderTree(place.root);
    found.sort();
    QStringList sources = place.sourceFiles;
    sources.sort();
    QCOMPARE(found, sources);
}

// The web book holds the page the author changed after the first build.
inline void verifyPageRebuilt(const BookPlace& place)
{
    QFile page(place.webBook() + "/book/a.htm");
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("One again"));
}

} // namespace bookplaces

Q_DECLARE_METATYPE(bookplaces::Layout)
