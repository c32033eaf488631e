#include "book/core/BookInput.h"

#include "book/core/BookNames.h"

BookInput BookInput::fromSettings(const ProjectSettings& settings)
{
    BookInput input;
    input.root = settings.pages.path;
    input.pages = settings.htmlFiles;
    input.startIndex = settings.pages.startText;
    for (const int row : settings.fileCheckV) {
        if (row >= 0 && row < settings.fileListV.size())
            input.tickedFiles << settings.fileListV.at(row);
    }
    input.caption = settings.general.caption;
    input.iconPath = settings.general.icon;
    input.exeName = settings.compile.exeName;
    input.outputFolder = settings.compile.pathName;
    input.compression = settings.compile.compression;
    return input;
}

QString BookInput::rootFolder() const
{
    QString folder = BookNames::withSlashes(root);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString BookInput::absolutePath(const QString& relativeName) const
{
    const QString folder = rootFolder();
    if (relativeName.isEmpty())
        return folder;
    return (folder.endsWith(u'/') ? folder : folder + u'/') + BookNames::withSlashes(relativeName);
}

QString BookInput::bookPath() const
{
    QString folder = outputFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return (folder.endsWith(u'/') ? folder : folder + u'/') + exeName + QStringLiteral(".epub");
}
