#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Relative names ("\" between folders) and the names the book gives them inside the archive.
namespace BookNames {

// "a\b.htm" -> "a/b.htm".
QString withSlashes(QString relativeName);
bool isTextPage(const QString& relativeName);
// Pictures no reading system has to show (".bmp", ".ico"), which the book holds as PNG.
bool becomesPng(const QString& relativeName);
// The media type a reading system expects for a file, told by its extension.
QString mediaType(const QString& fileName);

// Where a link written in a page leads, decided from the text alone.
struct Link {
    enum Kind {
        None,     // empty, "javascript:", "data:": nothing to check or carry
        External, // a web or mail address; never fetched
        File,     // a file under the root folder (or the page itself, with a fragment)
        Outside,  // leaves the root folder: "..", an absolute path, a drive letter
        FullFile, // "file:" addresses, which mean this computer's files only
    } kind = None;
    QString relativeName; // File: the target, "\" between folders; the page itself for "#x"
    QString query;        // "?..." as written, kept on rewriting
    QString fragment;     // decoded, without "#"; hasFragment tells an empty one from none
    bool hasFragment = false;
    bool folder = false; // written with a trailing "/"
};

// An address as browsers read it: spaces around it, and tabs and line breaks in it, go.
QString withoutLineBreaks(const QString& address);

// Resolves `link` as written in the page `fromPage` (a relative name).
Link resolve(const QString& fromPage, const QString& link);

// The address that leads from the archive name `from` to the archive name `to`, percent-encoded.
QString relativeAddress(const QString& from, const QString& to);

// How the pages are named: as ".xhtml" documents for an EPUB, or, for a web book, as HTML pages
// that keep the names authors and readers know ("a.htm" stays "a.htm", "a.txt" becomes
// "a.txt.html").
enum class PageNaming { Xhtml, Html };

// Chooses the names inside the archive: pages become documents named as `naming` says,
// everything else keeps its name. Names never clash, and the choice depends on the set of names
// only.
class NameMap {
public:
    explicit NameMap(const QStringList& relativeNames, PageNaming naming = PageNaming::Xhtml);
    // The archive name below the content folder ("a/b.xhtml"); empty for a name not in the set.
    QString bookName(const QString& relativeName) const { return m_names.value(relativeName); }
    bool contains(const QString& relativeName) const { return m_names.contains(relativeName); }
    // For a picture, the page the book shows it on when a link leads to it ("a/b.png.xhtml").
    QString picturePageName(const QString& relativeName) const
    {
        return m_picturePages.value(relativeName);
    }
    // For any other file, the page the book shows it on as text when a link leads to it.
    QString textPageName(const QString& relativeName) const
    {
        return m_textPages.value(relativeName);
    }

private:
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_picturePages;
    QHash<QString, QString> m_textPages;
};

} // namespace BookNames
