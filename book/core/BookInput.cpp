/*
 * Copies what a build or a check needs from the project settings, and turns the stored root and
 * output folders into file paths.
 */
#include "book/core/BookInput.h"

#include "book/core/BookNames.h"

BookInput BookInput::fromSettings(const ProjectSettings& settings)
{
    BookInput input;
    input.root = settings.pages.rootFolder;
    input.pages = settings.pageList;
    input.startIndex = settings.pages.startPageIndex;
    // Rows outside foundFiles are skipped.
    for (const int row : settings.tickedRows) {
        if (row >= 0 && row < settings.foundFiles.size())
            input.tickedFiles << settings.foundFiles.at(row);
    }
    input.caption = settings.general.bookTitle;
    input.iconPath = settings.general.icon;
    input.bookFileName = settings.compile.bookFileName;
    input.outputFolder = settings.compile.outputFolder;
    input.compression = settings.compile.compression;
    input.zipWebBook = settings.compile.zipWebBook;
    return input;
}

QString BookInput::rootFolder() const
{
    QString folder = BookNames::withSlashes(root);
    // Trailing slashes go but a lone "/" stays, e.g. "C:/books//" becomes "C:/books".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString BookInput::absolutePath(const QString& relativeName) const
{
    const QString folder = rootFolder();
    if (relativeName.isEmpty())
        return folder;
    // The separator test keeps a root of "/" from doubling, e.g. "/" and "a\b.html" give
    // "/a/b.html".
    return (folder.endsWith(u'/') ? folder : folder + u'/') + BookNames::withSlashes(relativeName);
}

QString BookInput::bookPath() const
{
    QString folder = outputFolder;
    // Unlike rootFolder, backslashes are left as they are, e.g. "out/" and "Guide" give
    // "out/Guide.epub".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return (folder.endsWith(u'/') ? folder : folder + u'/') + bookFileName +
           QStringLiteral(".epub");
}
