#pragma once

#include <QString>
#include <QUrl>

// Which local files a book's pages may read: regular files inside the book's root folder. Links
// and ".." are followed before the comparison, so neither a page nor a link in the folder reaches
// a file outside it; folders, pipes and devices are no pages and never read, since a pipe would
// keep its reader waiting for ever. A name with nothing behind it inside the folder passes, so a
// missing page shows the view's own "not found".
class BookFolderAccess {
public:
    // No folder: no local file may be read.
    BookFolderAccess() = default;
    explicit BookFolderAccess(const QString& rootFolder);

    // For a "file:" address; any other address is no local file and is refused here.
    bool mayRead(const QUrl& address) const;
    bool mayReadPath(const QString& path) const;

    // The root folder as the file system names it, links followed, with a final "/"; empty when
    // there is none.
    const QString& root() const { return m_root; }

private:
    bool inside(const QString& canonicalPath) const;

    QString m_root;
};
