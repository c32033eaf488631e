/*
 * Decides which file changes on disk should reload the page the reader is showing, and gathers a
 * save's several writes into one reload. Every path passes through cleaned() first, so the root,
 * the page, the files each page read and each reported change compare as the same strings.
 * changed() queues a file that matters(), dueAt() says when the queue is ripe, and takeDue()
 * empties it. stampFolder() and changedBetween() compare two listings of one folder to tell which
 * files changed.
 */
#include "viewer/core/PageReloadRule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <utility>

namespace {

// Turns backslashes into slashes and then collapses ".", ".." and doubled separators, so
// "C:\Book\.\a.htm" becomes "C:/Book/a.htm".
QString cleaned(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString slashes = path;
    slashes.replace(u'\\', u'/');
    return QDir::cleanPath(slashes);
}

// What a book's page shows: pages, style sheets, scripts, pictures, fonts, sound and film. An
// editor's own files beside a page (backups, swap and lock files) are none of these.
bool isBookKind(const QString& path)
{
    static const QSet<QString> kinds{
        QStringLiteral("htm"),   QStringLiteral("html"),  QStringLiteral("xhtml"),
        QStringLiteral("xht"),   QStringLiteral("shtml"), QStringLiteral("css"),
        QStringLiteral("js"),    QStringLiteral("mjs"),   QStringLiteral("png"),
        QStringLiteral("jpg"),   QStringLiteral("jpeg"),  QStringLiteral("gif"),
        QStringLiteral("bmp"),   QStringLiteral("ico"),   QStringLiteral("svg"),
        QStringLiteral("webp"),  QStringLiteral("avif"),  QStringLiteral("woff"),
        QStringLiteral("woff2"), QStringLiteral("ttf"),   QStringLiteral("otf"),
        QStringLiteral("mp3"),   QStringLiteral("ogg"),   QStringLiteral("wav"),
        QStringLiteral("mp4"),   QStringLiteral("webm")};
    // The suffix is lowercased, so "Page.HTML" counts. Only the part after the last dot is
    // checked, so "page.html~" and "page.html.swp" do not count.
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

void PageReloadRule::setRootFolder(const QString& folder)
{
    m_root = cleaned(folder);
    // The final slash keeps the prefix test in matters() from accepting a sibling folder, such as
    // "/book2/a.htm" for the root "/book". An empty root stays empty, and then nothing matters.
    if (!m_root.isEmpty() && !m_root.endsWith(u'/'))
        m_root += u'/';
}

void PageReloadRule::setPage(const QString& path)
{
    m_page = cleaned(path);
}

void PageReloadRule::fileRead(const QString& path, const QString& pagePath)
{
    m_filesRead[cleaned(pagePath)].insert(cleaned(path));
}

QStringList PageReloadRule::pageFiles() const
{
    if (m_page.isEmpty())
        return {};
    QStringList files = m_filesRead.value(m_page).values();
    // The page may have read itself. It is removed here so it is not listed twice, and then
    // prepended ahead of the sorted rest.
    files.removeAll(m_page);
    std::sort(files.begin(), files.end());
    files.prepend(m_page);
    return files;
}

QString PageReloadRule::pageFolder() const
{
    return m_page.isEmpty() ? QString() : QFileInfo(m_page).path();
}

QString PageReloadRule::relativeName(const QString& path) const
{
    // Cuts off the root by its length alone, so the path must already lie under the root: with the
    // root "/book/", "/book/ch/p.htm" becomes "ch\p.htm".
    QString name = path.mid(m_root.size());
    return name.replace(u'/', u'\\');
}

bool PageReloadRule::matters(const QString& path) const
{
    const QString file = cleaned(path);
    if (m_root.isEmpty() || m_page.isEmpty() || !file.startsWith(m_root))
        return false;
    // Files the page actually read are accepted before the hidden-name test, so a hidden file the
    // page uses still matters.
    if (file == m_page || m_filesRead.value(m_page).contains(file))
        return true;
    // Hidden files and folders are an editor's or a tool's, never the book's.
    if (const QString name = relativeName(file);
        name.startsWith(u'.') || name.contains(QStringLiteral("\\.")))
        return false;
    // The "/" keeps "/b/ch2/x.css" from counting as inside the page folder "/b/ch".
    return file.startsWith(pageFolder() + u'/') && isBookKind(file);
}

bool PageReloadRule::changed(const QString& path, qint64 now)
{
    if (!matters(path))
        return false;
    const QString file = cleaned(path);
    // A file changed twice is queued once, in the place where it was first seen.
    if (!m_pending.contains(file))
        m_pending << file;
    if (m_firstChange < 0)
        m_firstChange = now;
    m_lastChange = now;
    return true;
}

qint64 PageReloadRule::dueAt() const
{
    if (m_pending.isEmpty())
        return -1;
    // A save ends after QuietMs without writes, but a steady stream is capped. For example, with a
    // first change at 0 and further changes every 200 ms until 1900, the result is min(2200, 2000)
    // = 2000.
    return std::min(m_lastChange + QuietMs, m_firstChange + LongestWaitMs);
}

QStringList PageReloadRule::takeDue(qint64 now)
{
    if (m_pending.isEmpty() || now < dueAt())
        return {};
    // Resetting both times to -1 makes the next change start a new batch with its own first-change
    // time.
    m_firstChange = m_lastChange = -1;
    return std::exchange(m_pending, {});
}

QString PageReloadRule::note(const QStringList& changed) const
{
    if (changed.isEmpty())
        return {};
    const QString first = relativeName(cleaned(changed.first()));
    switch (changed.size()) {
    case 1:
        return QStringLiteral("Reloaded: %1 changed on disk").arg(first);
    case 2:
        return QStringLiteral("Reloaded: %1 and %2 changed on disk")
            .arg(first, relativeName(cleaned(changed.at(1))));
    default:
        return QStringLiteral("Reloaded: %1 and %2 more files changed on disk")
            .arg(first)
            .arg(changed.size() - 1);
    }
}

PageReloadRule::FolderStamps PageReloadRule::stampFolder(const QString& folder)
{
    FolderStamps stamps;
    // stat() takes the path as bytes in the file system's encoding, so the folder is encoded once
    // and each name is appended to it.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    // Hidden files are left out with the other names that never matter, and stat() is asked
    // only about the rest: the entries' types come with the listing itself.
    QDirIterator entries(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (!isBookKind(name))
            continue;
        struct stat status {};
        // An entry that stat() cannot read is left out of the listing.
        if (::stat((prefix + QFile::encodeName(name)).constData(), &status) != 0)
            continue;
        constexpr qint64 NsPerSecond = 1000000000;
        // Nanosecond times catch two saves within the same second, and the inode catches a file
        // replaced by a rename even when its time and size match.
        stamps.insert(name, {qint64(status.st_mtim.tv_sec) * NsPerSecond + status.st_mtim.tv_nsec,
                             qint64(status.st_ctim.tv_sec) * NsPerSecond + status.st_ctim.tv_nsec,
                             qint64(status.st_size), quint64(status.st_ino)});
    }
    return stamps;
}

QStringList PageReloadRule::changedBetween(const FolderStamps& before, const FolderStamps& after)
{
    QStringList names;
    for (auto file = after.cbegin(); file != after.cend(); ++file) {
        if (const auto was = before.constFind(file.key());
            was == before.cend() || was.value() != file.value())
            names << file.key();
    }
    // This loop adds only names missing from after, and the first loop adds only names present in
    // after, so each name appears at most once.
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        if (!after.contains(file.key()))
            names << file.key();
    }
    std::sort(names.begin(), names.end());
    return names;
}
