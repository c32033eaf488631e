#pragma once

#include "viewer/core/PageReloadRule.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>

class WebView;

// Watches the files of the page the reader's view shows, and says when a change on disk should
// reload it. Editors often save by writing a new file and renaming it over the old one, which
// leaves a watch on the old file behind; the folders are watched too, and a file's watch is made
// anew after every change.
class BookFileWatcher : public QObject {
    Q_OBJECT
public:
    BookFileWatcher(WebView& view, const QString& rootFolder, QObject* parent = nullptr);

signals:
    // The page should be reloaded; `note` tells the reader why.
    void reloadDue(const QString& note);

private:
    struct Stamp {
        qint64 modified = 0;
        qint64 size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using FolderStamps = QHash<QString, Stamp>; // by file name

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
    static FolderStamps stampsOf(const QString& folder);

    PageReloadRule m_rule;
    QFileSystemWatcher m_watcher;
    QHash<QString, FolderStamps> m_folders; // by watched folder
    QTimer m_due;
    QElapsedTimer m_clock;
};
