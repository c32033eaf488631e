/*
 * Decides whether the file a link or a page-list entry names can go into the book, and if not,
 * says why in plain words. fate caches each verdict of look under m_mutex, so the threads
 * converting pages share one answer per name. look runs the checks in turn; for a picture the book
 * turns into PNG, it decodes the picture and keeps the bytes for takePngs. isTextLike caches a
 * MIME verdict the same way, while pageProblem repeats the file checks for pages, with no cache
 * and no tick test.
 */
#include "book/core/LinkTargets.h"

#include "book/core/BookContent.h"
#include "book/core/BookNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <sys/stat.h>

// Names use "\" between folders: "img\a.png" passes, while "C:x", "/a", "img\..\a", "img\\a" (an
// empty part) and "a/b" fail.
bool isPlainRelativeName(const QString& relativeName)
{
    if (relativeName.isEmpty() || relativeName.startsWith(u'/') ||
        (relativeName.size() > 1 && relativeName.at(1) == u':'))
        return false;
    for (const QStringView part : QStringView(relativeName).split(u'\\')) {
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'/'))
            return false;
    }
    return true;
}

// Pages of the page list count as ticked. m_root is empty when the root folder cannot be resolved,
// since canonicalFilePath gives nothing for a path that does not exist.
LinkTargets::LinkTargets(const BookInput& input)
    : m_input(input)
    , m_root(QFileInfo(input.rootFolder()).canonicalFilePath())
{
    for (const QString& name : input.tickedFiles)
        m_ticked.insert(name);
    for (const QString& name : input.pages)
        m_ticked.insert(name);
}

// look calls this with m_mutex held, which guards m_folders. Each folder is listed once and the
// listing kept, so many broken links into one folder cost one read. Only the file part is compared
// without case, so the folder part must resolve as written.
QString LinkTargets::missingText(const QString& relativeName)
{
    // Pages written on Windows often spell a name in other capitals than the file has.
    const qsizetype slash = relativeName.lastIndexOf(u'\\');
    const QString folder = slash < 0 ? QString() : relativeName.left(slash);
    auto found = m_folders.find(folder);
    if (found == m_folders.end())
        found = m_folders.insert(
            folder, QDir(m_input.absolutePath(folder)).entryList(QDir::Files | QDir::Hidden));
    const QString name = relativeName.mid(slash + 1);
    for (const QString& candidate : *found) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The file does not exist; \"%1\" differs only in capitals.")
                .arg(candidate);
    }
    return QStringLiteral("The file does not exist.");
}

// A file reached through a symbolic link may lie anywhere; the book takes only what lies under
// the root folder, wherever links lead. Empty when the file lies inside.
QString LinkTargets::outsideText(const QString& relativeName) const
{
    // An empty path means the file cannot be resolved. The slash appended to m_root keeps
    // "/book2/a" from passing as inside "/book".
    const QString path = QFileInfo(m_input.absolutePath(relativeName)).canonicalFilePath();
    if (!m_root.isEmpty() && !path.isEmpty() &&
        path.startsWith(m_root.endsWith(u'/') ? m_root : m_root + u'/'))
        return {};
    // The symbolic-link text comes only when the named file is itself a link; a linked folder on
    // the way gives the general text.
    if (!path.isEmpty() && QFileInfo(m_input.absolutePath(relativeName)).isSymLink())
        return QStringLiteral("The file is a symbolic link to \"%1\" outside the root folder.")
            .arg(path);
    return QStringLiteral("The file lies outside the root folder.");
}

// stat follows symbolic links, so a link to a regular file passes the type tests, and outsideText
// then judges where it leads. The tick test comes after the existence tests, so a missing file
// reads as missing rather than as unticked.
LinkTargets::Fate LinkTargets::look(const QString& relativeName)
{
    if (!isPlainRelativeName(relativeName))
        return {false, QStringLiteral("The link leads outside the root folder.")};
    const QByteArray path = QFile::encodeName(m_input.absolutePath(relativeName));
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return {false, missingText(relativeName)};
    if (S_ISDIR(status.st_mode))
        return {false, QStringLiteral("The link leads to a folder, not to a file.")};
    if (!S_ISREG(status.st_mode))
        return {false, QStringLiteral("The file is not a regular file (a device, a pipe or a "
                                      "socket), so the book cannot hold it.")};
    if (const QString outside = outsideText(relativeName); !outside.isEmpty())
        return {false, outside};
    if (!m_ticked.contains(relativeName))
        return {false, QStringLiteral(
                           "The file is not ticked in the file list, so the book leaves it out.")};
    if (BookNames::becomesPng(relativeName)) {
        QString error;
        // The picture is decoded while fate holds m_mutex, so other threads that ask wait for it;
        // the PNG is kept, so it is made only once.
        QByteArray png = pictureAsPng(m_input.absolutePath(relativeName), error);
        if (png.isEmpty())
            return {false,
                    QStringLiteral("The picture cannot be read (%1), so the book goes without it.")
                        .arg(error)};
        m_pngs.insert(relativeName, std::move(png));
    }
    return {true, {}};
}

LinkTargets::Fate LinkTargets::fate(const QString& relativeName)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_fates.constFind(relativeName);
    // Failed verdicts are cached as well as usable ones.
    if (found == m_fates.cend())
        found = m_fates.insert(relativeName, look(relativeName));
    return *found;
}

bool LinkTargets::isTextLike(const QString& relativeName)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_textLike.constFind(relativeName);
    if (found != m_textLike.cend())
        return *found;
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(m_input.absolutePath(relativeName));
    const bool text = type.inherits(QStringLiteral("text/plain"));
    m_textLike.insert(relativeName, text);
    return text;
}

QHash<QString, QByteArray> LinkTargets::takePngs()
{
    QMutexLocker lock(&m_mutex);
    // Leaves m_pngs empty, so a later call returns only the pictures decoded since.
    return std::exchange(m_pngs, {});
}

QString LinkTargets::pageProblem(const QString& relativeName)
{
    if (!isPlainRelativeName(relativeName))
        return QStringLiteral("The name leads outside the root folder.");
    const QByteArray path = QFile::encodeName(m_input.absolutePath(relativeName));
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return QStringLiteral("The file does not exist.");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("It is a folder, not a file.");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("It is not a regular file (a device, a pipe or a socket).");
    QMutexLocker lock(&m_mutex);
    return outsideText(relativeName);
}
