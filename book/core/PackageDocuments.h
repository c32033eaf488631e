#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The documents every EPUB 3 holds beside its content: the container, the package document
// (metadata, manifest, spine) and the navigation document.
namespace PackageDocuments {

// Where the package document and the navigation live, and the folder of the author's files.
inline const QString PackagePath = QStringLiteral("OEBPS/package.opf");
inline const QString NavPath = QStringLiteral("OEBPS/nav.xhtml");
inline const QString CoverPath = QStringLiteral("OEBPS/cover.png");
inline const QString SvgCoverPath = QStringLiteral("OEBPS/cover.svg");
inline const QString ContentFolder = QStringLiteral("OEBPS/book/");

struct Item {
    QString path; // inside the archive, or a web address for a remote resource
    QString mediaType;
    QStringList properties;
    bool spine = false; // a page
    bool linear = true; // in the reading order, or reached by links only
    QString title;      // pages: for the table of contents
};

struct Package {
    QString identifier; // "urn:uuid:..."
    QString title;
    QString language;
    QDateTime modified;
    QList<Item> items; // pages in reading order among the other files
    QString startPath; // the start page's archive path
    bool cover = false;
    bool svgCover = false; // the cover is a drawing, kept as the author made it
};

QByteArray containerXml();
QByteArray packageDocument(const Package& package);
// Lists the linear pages with their titles, and marks the start page as where reading begins.
QByteArray navDocument(const Package& package);

// The same identifier for the same title and root folder at every build.
QString bookIdentifier(const QString& title, const QString& rootFolder);
// The language the book declares: `lang` when it is a well-formed language tag, "en" otherwise.
QString bookLanguage(const QString& lang);

} // namespace PackageDocuments
