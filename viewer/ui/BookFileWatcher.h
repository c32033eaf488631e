#pragma once

#include "viewer/core/PageReloadRule.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

class WebView;

// Watches the files of the page the reader's view shows, and says when a change on disk should
// reload it. Editors often save by writing a new file and renaming it over the old one, which
// leaves a watch on the old file behind; so the folders the page read from are watched too, and
// a file's watch is made anew after every change. A folder's watch says only that something in it
// changed: the page's own files are looked at directly, and the folder is listed on a worker
// thread for the files of a book's kind the page has not been seen to read, since a folder may
// hold a hundred thousand files and the reader's window must go on answering.
class BookFileWatcher : public QObject {
    Q_OBJECT
public:
    using FolderLister = std::function<PageReloadRule::FolderStamps(const QString& folder)>;

    // `lister` lists a folder; it runs on a worker thread.
    BookFileWatcher(WebView& view, const QString& rootFolder, QObject* parent = nullptr,
                    FolderLister lister = &PageReloadRule::stampFolder);

signals:
    // The page should be reloaded; `note` tells the reader why.
    void reloadDue(const QString& note);

private:
    struct WatchedFolder {
        PageReloadRule::FolderStamps stamps;
        bool listed = false;       // the stamps hold a listing
        bool listing = false;      // a listing is under way
        bool listAgain = false;    // the folder changed while it was being listed
        qint64 watchedSinceNs = 0; // on the file system's clock
    };

    // A folder's listing, and the files changed since the one before, if there was one.
    struct Listing {
        PageReloadRule::FolderStamps stamps;
        QStringList changed;
    };

    void pageChanged(const QString& path);
    void fileRead(const QString& path, const QString& pagePath);
    void fileChanged(const QString& path);
    void folderChanged(const QString& folder);
    void changed(const QString& path);
    void reloadWhenDue();
    // Watches what the rule's page depends on, and nothing else.
    void watchPage();
    void watchFile(const QString& path);
    void watchFolder(const QString& folder);
    void listFolder(const QString& folder);
    void folderListed(const QString& folder, const Listing& listing);

    PageReloadRule m_rule;
    FolderLister m_lister;
    QFileSystemWatcher m_watcher;
    QHash<QString, WatchedFolder> m_folders; // by watched folder
    QTimer m_due;
    QElapsedTimer m_clock;
};
