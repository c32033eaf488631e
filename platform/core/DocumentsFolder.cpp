/*
 * Builds a book's default output folder, falling back to the home folder.
 */
#include "platform/core/DocumentsFolder.h"

#include <QDir>

QString DefaultOutputFolder(const DocumentsFolder& documents)
{
    QString folder = documents.path();
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder = QDir::toNativeSeparators(folder);
    // Requiring size() > 1 keeps a lone root separator such as "/".
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}
