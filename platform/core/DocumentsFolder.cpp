#include "platform/core/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString QtDocumentsFolder::path() const
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt falls back to ~/Documents even when the folder was never made; only a real one counts.
    if (location.isEmpty() || !QFileInfo(location).isDir())
        return {};
    return location;
}

QString DefaultOutputFolder(const DocumentsFolder& documents)
{
    QString folder = documents.path();
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder = QDir::toNativeSeparators(folder);
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder;
}
