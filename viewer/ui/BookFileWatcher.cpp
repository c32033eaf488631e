#include "viewer/ui/BookFileWatcher.h"

#include "platform/core/WebView.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace {

// A page at the top of a big book would otherwise watch every folder of it; the kernel allows
// each user only so many watches.
constexpr int MostFolders = 200;

} // namespace

BookFileWatcher::BookFileWatcher(WebView& view, const QString& rootFolder, QObject* parent)
    : QObject(parent)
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
        const QString top = m_rule.pageFolder();
        folders.insert(top);
        QDirIterator below(top, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                           QDirIterator::Subdirectories);
        while (below.hasNext() && folders.size() < MostFolders)
            folders.insert(below.next());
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
    m_folders.insert(folder, stampsOf(folder));
    m_watcher.addPath(folder);
}

BookFileWatcher::FolderStamps BookFileWatcher::stampsOf(const QString& folder)
{
    FolderStamps stamps;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        stamps.insert(entry.fileName(), {entry.lastModified().toMSecsSinceEpoch(), entry.size()});
    return stamps;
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
    const FolderStamps before = m_folders.value(folder);
    const FolderStamps now = stampsOf(folder);
    m_folders.insert(folder, now);
    const QString prefix = folder + u'/';
    for (auto file = now.cbegin(); file != now.cend(); ++file) {
        if (before.value(file.key(), Stamp{-1, -1}) != file.value())
            changed(prefix + file.key());
    }
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        if (!now.contains(file.key()))
            changed(prefix + file.key());
    }
    // A page file written anew under its name is watched again.
    for (const QString& file : m_rule.pageFiles()) {
        if (file.startsWith(prefix))
            watchFile(file);
    }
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
