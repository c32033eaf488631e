#include "platform/core/BookFolderAccess.h"

#include <QDir>
#include <QFileInfo>

BookFolderAccess::BookFolderAccess(const QString& rootFolder)
{
    if (rootFolder.isEmpty())
        return;
    const QFileInfo root(rootFolder);
    if (!root.isAbsolute() || !root.isDir())
        return;
    m_root = root.canonicalFilePath();
    if (!m_root.isEmpty() && !m_root.endsWith(u'/'))
        m_root += u'/';
}

bool BookFolderAccess::mayRead(const QUrl& address) const
{
    if (!address.isLocalFile())
        return false;
    if (address.host().isEmpty())
        return mayReadPath(address.toLocalFile());
    // A host names another machine's file ("file://server/share"), which no book holds.
    return address.host() == QLatin1String("localhost") &&
           mayReadPath(address.path(QUrl::FullyDecoded));
}

bool BookFolderAccess::mayReadPath(const QString& path) const
{
    if (m_root.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString cleaned = QDir::cleanPath(path);
    const QFileInfo file(cleaned);
    if (file.exists() || file.isSymLink()) {
        // A link that leads nowhere has no canonical path, and is refused with it.
        const QString canonical = file.canonicalFilePath();
        return !canonical.isEmpty() && inside(canonical) && QFileInfo(canonical).isFile();
    }
    // Nothing by that name: the nearest folder that is there decides, links followed, so a name
    // below a link to a folder outside is outside too.
    QString rest = file.fileName();
    QFileInfo folder(file.path());
    while (!folder.exists() && !folder.isRoot()) {
        rest = folder.fileName() + u'/' + rest;
        folder.setFile(folder.path());
    }
    const QString canonicalFolder = folder.canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    return inside(QDir::cleanPath(canonicalFolder + u'/' + rest));
}

bool BookFolderAccess::inside(const QString& canonicalPath) const
{
    return canonicalPath.startsWith(m_root);
}
