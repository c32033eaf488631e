/*
 * Decides whether a build may write each format of the book to its place, returning the refusal
 * text or an empty string. archiveProblem serves the EPUB and the web book's zip, and
 * webBookProblem serves the web book's folder. problem runs the checks in order and stops at the
 * first refusal. Each check reads the place's current state through QFileInfo.
 */
#include "book/core/BookReplace.h"

#include "sources/core/WrittenBooks.h"

#include <QFileInfo>

namespace BookReplace {
namespace {

const QString WhatToDo =
    QStringLiteral("Choose another Ebook file name or output folder on the Compile tab.");

// Whether `inner` is `outer` or lies below it; both canonical.
bool isWithin(const QString& inner, const QString& outer)
{
    // Canonical paths are compared with a "/" required after the prefix, so "/home/u2" does not
    // count as within "/home/u". inner.at(outer.size()) is reached only when inner starts with
    // outer and differs from it, so inner is longer and the index exists.
    if (inner == outer || outer == u"/")
        return true;
    return inner.startsWith(outer) && inner.at(outer.size()) == u'/';
}

// A link is never followed to replace what it leads to, nor replaced itself.
QString linkProblem(const QString& path)
{
    return QStringLiteral("\"%1\" is a symbolic link, so the build does not replace it. %2")
        .arg(path, WhatToDo);
}

// A place for an archive: free, or a regular file that is the archive `kind` of this editor.
QString archiveProblem(const QString& path, WrittenBooks::Archive kind, const QString& what)
{
    const QFileInfo place(path);
    // The link test comes first because exists, isDir and the archive check would look through a
    // link at its target. A dangling link would even read as free.
    if (place.isSymLink())
        return linkProblem(path);
    if (!place.exists())
        return {};
    if (place.isDir())
        return QStringLiteral("\"%1\" is a folder, so the book cannot be written there. %2")
            .arg(path, WhatToDo);
    // A regular file is replaced only when WrittenBooks::archiveOf reports the same kind as
    // `kind`.
    if (WrittenBooks::archiveOf(path) != kind)
        return QStringLiteral("\"%1\" is not %2 Quillora wrote, so the build does not replace "
                              "it. %3")
            .arg(path, what, WhatToDo);
    return {};
}

} // namespace

QString webBookPath(const BookInput& input)
{
    // The web book's folder sits in the same folder as the EPUB path, named by bookFileName with
    // no suffix added.
    return QFileInfo(input.bookPath()).path() + u'/' + input.bookFileName;
}

QString epubProblem(const BookInput& input)
{
    return archiveProblem(input.bookPath(), WrittenBooks::Archive::Epub, QStringLiteral("an EPUB"));
}

QString webBookZipProblem(const BookInput& input)
{
    return archiveProblem(webBookPath(input) + QStringLiteral(".zip"),
                          WrittenBooks::Archive::WebBookZip, QStringLiteral("a web book's zip"));
}

QString webBookProblem(const BookInput& input)
{
    const QString path = webBookPath(input);
    const QFileInfo place(path);
    if (place.isSymLink())
        return linkProblem(path);
    if (!place.exists())
        return {};
    if (!place.isDir())
        return QStringLiteral("\"%1\" is a file, so the web book cannot be written there. %2")
            .arg(path, WhatToDo);
    // The sources are never replaced, even where they hold a web book of this editor's.
    const QString root = QFileInfo(input.rootFolder()).canonicalFilePath();
    // canonicalFilePath is empty for a root that does not exist, which skips this test. Otherwise,
    // a place that equals the root or holds it is refused, even if it looks like a web book.
    if (!root.isEmpty() && isWithin(root, place.canonicalFilePath()))
        return QStringLiteral(
                   "\"%1\" is or holds the book's root folder, so the web book cannot be "
                   "written there. %2")
            .arg(path, WhatToDo);
    if (!WrittenBooks::isWebBookFolder(path))
        return QStringLiteral("The folder \"%1\" is not a web book Quillora wrote, so the build "
                              "does not replace it. %2")
            .arg(path, WhatToDo);
    return {};
}

QString problem(const BookInput& input, BookFormats formats)
{
    // Every value but WebBook writes an EPUB, and every value but Epub writes the web book. The
    // zip is checked only when the web book is zipped.
    if (formats != BookFormats::WebBook) {
        if (QString text = epubProblem(input); !text.isEmpty())
            return text;
    }
    if (formats == BookFormats::Epub)
        return {};
    if (QString text = webBookProblem(input); !text.isEmpty())
        return text;
    return input.zipWebBook ? webBookZipProblem(input) : QString();
}

} // namespace BookReplace
