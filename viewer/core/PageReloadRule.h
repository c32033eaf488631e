#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Which files on disk the reader's page depends on, and when a change to them reloads it. An
// author editing the book in another editor sees each save at once; an editor writes a save in
// several steps (a temporary file, a rename, the old name removed), so the changes are gathered
// until the files have been quiet for a moment. Paths are native full paths; "\" is read as "/".
class PageReloadRule {
public:
    // A save's writes come within this of each other.
    static constexpr qint64 QuietMs = 300;
    // A file written again and again still reloads the page this long after its first change.
    static constexpr qint64 LongestWaitMs = 2000;

    // Only files below the book's root folder ever matter.
    void setRootFolder(const QString& folder);
    // The page the reader sees now; empty when it is no local file.
    void setPage(const QString& path);
    // The page at `pagePath`, or a frame of it, read the file at `path`.
    void fileRead(const QString& path, const QString& pagePath);

    const QString& page() const { return m_page; }
    // The files the page shown has read, the page itself first.
    QStringList pageFiles() const;
    // The page's folder: files of a book's kind in it and in its subfolders matter too, as a page
    // shown from the engine's cache reads nothing. (Only folders the page read from are watched:
    // the folder's own files, and those of its subfolders that the page reads something from.)
    QString pageFolder() const;

    // Whether a change to the file would change what the page shows.
    bool matters(const QString& path) const;
    // A change seen `now` (in ms of any steady clock); true when it will reload the page.
    bool changed(const QString& path, qint64 now);
    // When the gathered changes are due to reload the page; -1 when none are waiting.
    qint64 dueAt() const;
    // The files changed since the last reload, first seen first, once the reload is due; empty
    // before, and nothing waits after.
    QStringList takeDue(qint64 now);

    // The status-bar note after a reload for these files.
    QString note(const QStringList& changed) const;

    // What a listing of a folder saw of each file of a book's kind in it, by name: a folder's
    // watch says only that something in it changed, and two listings tell which files did.
    struct FileStamp {
        qint64 modifiedNs = 0;
        qint64 changedNs = 0; // status change: a rename, a new owner or permissions
        qint64 size = 0;
        quint64 inode = 0; // a file renamed over another is another file
        bool operator==(const FileStamp&) const = default;
    };
    using FolderStamps = QHash<QString, FileStamp>;
    // Lists the folder. It reads every entry, which takes seconds for a folder of a hundred
    // thousand files, so it belongs on a worker thread.
    static FolderStamps stampFolder(const QString& folder);
    // The names of the files written, added or removed between two listings, in name order.
    static QStringList changedBetween(const FolderStamps& before, const FolderStamps& after);

private:
    QString relativeName(const QString& path) const;

    QString m_root; // with a final "/"
    QString m_page;
    QHash<QString, QSet<QString>> m_filesRead; // by page
    QStringList m_pending;
    qint64 m_firstChange = -1;
    qint64 m_lastChange = -1;
};
