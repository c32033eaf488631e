#include "viewer/ui/BookFileWatcher.h"

#include "platform/core/WebView.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

BookFileWatcher::BookFileWatcher(WebView& view, const QString& rootFolder, QObject* parent,
                                 FolderLister lister)
    : QObject(parent)
    , m_lister(std::move(lister))
{
    m_rule.setRootFolder(rootFolder);
    m_due.setSingleShot(true);
    m_clock.start();
    connect(&view, &WebView::pageFileChanged, this, &BookFileWatcher::pageChanged);
    connect(&view, &WebView::fileRead, this, &BookFileWatcher::fileRead);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &BookFileWatcher::fileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &BookFileWatcher::folderChanged);
    connect(&m_due, &QTimer::timeout, this, &BookFileWatcher::reloadWhenDue);
}

void BookFileWatcher::pageChanged(const QString& path)
{
    m_rule.setPage(path);
    watchPage();
}

void BookFileWatcher::fileRead(const QString& path, const QString& pagePath)
{
    m_rule.fileRead(path, pagePath);
    if (m_rule.pageFiles().contains(QDir::cleanPath(path))) {
        watchFolder(QFileInfo(path).path());
        watchFile(path);
    }
}

void BookFileWatcher::watchPage()
{
    QSet<QString> folders;
    QSet<QString> files;
    if (m_rule.matters(m_rule.page())) {
        for (const QString& file : m_rule.pageFiles()) {
            folders.insert(QFileInfo(file).path());
            files.insert(file);
        }
    }
    for (const QString& folder : m_watcher.directories()) {
        if (!folders.contains(folder)) {
            m_watcher.removePath(folder);
            m_folders.remove(folder);
        }
    }
    for (const QString& file : m_watcher.files()) {
        if (!files.contains(file))
            m_watcher.removePath(file);
    }
    for (const QString& folder : std::as_const(folders))
        watchFolder(folder);
    for (const QString& file : std::as_const(files))
        watchFile(file);
}

void BookFileWatcher::watchFile(const QString& path)
{
    if (!m_watcher.files().contains(path) && QFileInfo(path).isFile())
        m_watcher.addPath(path);
}

void BookFileWatcher::watchFolder(const QString& folder)
{
    if (m_folders.contains(folder) || !QFileInfo(folder).isDir())
        return;
    // The file system stamps its times from a clock that may lag the precise one by a tick.
    constexpr qint64 ClockTickNs = 20'000'000;
    WatchedFolder watched;
    watched.watchedSinceNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - ClockTickNs;
    m_folders.insert(folder, watched);
    m_watcher.addPath(folder);
    listFolder(folder);
}

void BookFileWatcher::listFolder(const QString& folder)
{
    const auto watched = m_folders.find(folder);
    if (watched == m_folders.end())
        return;
    // One listing at a time for a folder: the changes made meanwhile are in the next.
    if (watched->listing) {
        watched->listAgain = true;
        return;
    }
    watched->listing = true;
    // The comparison with the last listing runs on the worker too: a hundred thousand names.
    std::optional<PageReloadRule::FolderStamps> before;
    if (watched->listed)
        before = watched->stamps;
    auto* listing = new QFutureWatcher<Listing>(this);
    connect(listing, &QFutureWatcherBase::finished, this, [this, listing, folder] {
        listing->deleteLater();
        folderListed(folder, listing->result());
    });
    listing->setFuture(QtConcurrent::run([lister = m_lister, folder, before = std::move(before)] {
        Listing result;
        result.stamps = lister(folder);
        if (before)
            result.changed = PageReloadRule::changedBetween(*before, result.stamps);
        return result;
    }));
}

void BookFileWatcher::folderListed(const QString& folder, const Listing& listing)
{
    const auto watched = m_folders.find(folder);
    if (watched == m_folders.end())
        return;
    const QString prefix = folder + u'/';
    if (watched->listed) {
        for (const QString& name : listing.changed)
            changed(prefix + name);
    } else if (watched->listAgain) {
        // The first listing tells what was there, but the folder changed while it was read: the
        // files changed since the watch began are what changed.
        for (auto file = listing.stamps.cbegin(); file != listing.stamps.cend(); ++file) {
            if (file->changedNs >= watched->watchedSinceNs)
                changed(prefix + file.key());
        }
    }
    watched->stamps = listing.stamps;
    watched->listed = true;
    watched->listing = false;
    if (std::exchange(watched->listAgain, false))
        listFolder(folder);
}

void BookFileWatcher::fileChanged(const QString& path)
{
    // The watch may sit on a file that a rename has just replaced; a new one follows the name.
    m_watcher.removePath(path);
    watchFile(path);
    changed(path);
}

void BookFileWatcher::folderChanged(const QString& folder)
{
    // A page file that was gone (an editor that moves the old file aside before writing the new
    // one) and is back under its name is watched again, and it has changed.
    const QString prefix = folder + u'/';
    const QStringList watchedFiles = m_watcher.files();
    for (const QString& file : m_rule.pageFiles()) {
        if (file.startsWith(prefix) && !watchedFiles.contains(file) && QFileInfo(file).isFile()) {
            m_watcher.addPath(file);
            changed(file);
        }
    }
    listFolder(folder);
}

void BookFileWatcher::changed(const QString& path)
{
    if (!m_rule.changed(path, m_clock.elapsed()))
        return;
    m_due.start(int(std::max<qint64>(0, m_rule.dueAt() - m_clock.elapsed())));
}

void BookFileWatcher::reloadWhenDue()
{
    const QStringList files = m_rule.takeDue(m_clock.elapsed());
    if (!files.isEmpty())
        emit reloadDue(m_rule.note(files));
    else if (m_rule.dueAt() >= 0)
        m_due.start(int(std::max<qint64>(1, m_rule.dueAt() - m_clock.elapsed())));
}
