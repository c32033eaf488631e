#include "sources/core/FolderScan.h"

#include "sources/core/FileList.h"
#include "sources/core/WrittenBooks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <queue>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Paths longer than this are opened a piece at a time, since open() refuses PATH_MAX and more.
constexpr qsizetype LongPath = 3072;

using FolderId = std::pair<dev_t, ino_t>;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens a folder by its absolute path, however long: a long path is walked in pieces, each
// opened below the one before, with never more than two descriptors open.
int openFolder(const QByteArray& path)
{
    if (path.size() < LongPath)
        return ::open(path.constData(), FolderFlags);
    Fd current;
    qsizetype start = 0;
    while (start < path.size()) {
        qsizetype end = path.size();
        if (end - start >= LongPath) {
            end = path.lastIndexOf('/', start + LongPath - 1);
            if (end <= start)
                return -1; // a single name longer than any file system allows
        }
        const QByteArray piece = path.mid(start, end - start);
        const int fd = current.get() < 0
                           ? ::open(piece.isEmpty() ? "/" : piece.constData(), FolderFlags)
                           : ::openat(current.get(), piece.constData(), FolderFlags);
        if (fd < 0)
            return -1;
        current.reset(fd);
        start = end + 1;
    }
    return current.release();
}

// The folder an open descriptor stands for, with every link resolved.
QByteArray canonicalPath(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray target(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

bool isBelow(const QByteArray& inner, const QByteArray& outer)
{
    if (outer == "/")
        return inner != "/";
    return inner.size() > outer.size() && inner.startsWith(outer) && inner[outer.size()] == '/';
}

bool isAscii(const char* name, qsizetype length)
{
    return std::all_of(name, name + length, [](char c) { return uchar(c) < 0x80; });
}

QString decodedName(const char* name, qsizetype length)
{
    return isAscii(name, length) ? QString::fromLatin1(name, length)
                                 : QString::fromUtf8(name, length);
}

struct Folder {
    QByteArray path;  // absolute, as the file system knows it
    QString relative; // relative file name of the folder with its final backslash; empty for root
};

// A link to a folder outside the root, waiting its turn.
struct LinkedFolder {
    QString relative;
    QByteArray target;

    // Links are taken in the file list's order of their names, so the name that sorts first
    // wins a folder that several links reach. Names equal in that order are told apart by their
    // exact text, so the result never depends on the order in which folders list their entries.
    bool operator>(const LinkedFolder& other) const
    {
        const int order = compareFileTexts(relative, other.relative);
        return order != 0 ? order > 0 : relative > other.relative;
    }
};

class FolderWalk {
public:
    FolderWalk(const ScanControl& control)
        : m_control(control)
        , m_delayMs(qEnvironmentVariableIntValue("QUILLORA_SCAN_FOLDER_DELAY_MS"))
    {
        m_sinceBatch.start();
    }

    ScanOutcome run(const QString& root)
    {
        const Fd rootFd(openFolder(QFile::encodeName(root)));
        if (rootFd.get() < 0) {
            ++m_outcome.unreadable;
            return finish();
        }
        m_root = canonicalPath(rootFd.get());
        if (m_root.isEmpty()) // no /proc to ask
            m_root = QFile::encodeName(QFileInfo(root).canonicalFilePath());
        walk({m_root, QString()});
        while (!m_links.empty() && !stopped()) {
            LinkedFolder link = m_links.top();
            m_links.pop();
            walk({std::move(link.target), link.relative + u'\\'});
        }
        return finish();
    }

private:
    bool stopped() const
    {
        return m_control.stop && m_control.stop->load(std::memory_order_relaxed);
    }

    ScanOutcome finish()
    {
        m_outcome.stopped = stopped();
        deliver();
        return m_outcome;
    }

    void deliver()
    {
        m_sinceBatch.restart();
        if (m_control.batch && !m_batch.empty())
            m_control.batch(std::exchange(m_batch, {}));
    }

    // The row is made here, its relative name written once at its final length: that text is all
    // a row holds, and the lists made from the rows share it.
    void addFile(const QString& folderPath, const char* name, qsizetype length)
    {
        QString relative;
        if (isAscii(name, length)) {
            relative = QString(folderPath.size() + length, Qt::Uninitialized);
            char16_t* out = std::copy_n(folderPath.utf16(), folderPath.size(),
                                        reinterpret_cast<char16_t*>(relative.data()));
            std::copy_n(name, length, out);
        } else {
            const QString decoded = QString::fromUtf8(name, length);
            relative.reserve(folderPath.size() + decoded.size());
            relative += folderPath;
            relative += decoded;
        }
        m_batch.push_back(FileRow::fromRelativeName(std::move(relative)));
        ++m_outcome.files;
        if (m_sinceBatch.elapsed() >= m_control.batchIntervalMs)
            deliver();
    }

    // Depth-first from `start`, keeping only the folder being read open.
    void walk(Folder start)
    {
        std::vector<Folder> pending;
        pending.push_back(std::move(start));
        while (!pending.empty() && !stopped()) {
            Folder folder = std::move(pending.back());
            pending.pop_back();
            std::vector<Folder> subfolders = read(folder);
            for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
                pending.push_back(std::move(*it));
        }
    }

    // Lists the files of one folder and returns its subfolders, in the order the folder gives.
    std::vector<Folder> read(const Folder& folder)
    {
        std::vector<Folder> subfolders;
        DIR* dir = open(folder);
        if (!dir)
            return subfolders;
        const int dirFd = ::dirfd(dir);
        while (!stopped()) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    ++m_outcome.unreadable;
                break;
            }
            take(folder, dirFd, *entry, subfolders);
        }
        ::closedir(dir);
        return subfolders;
    }

    // The folder opened for reading; null when it cannot be read or was entered before.
    DIR* open(const Folder& folder)
    {
        if (m_delayMs > 0)
            QThread::msleep(ulong(m_delayMs));
        Fd fd(openFolder(folder.path));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
            ++m_outcome.unreadable;
            return nullptr;
        }
        if (!m_entered.insert({info.st_dev, info.st_ino}).second)
            return nullptr; // reached before through another link
        // A web book built into the sources; the root itself is the author's choice.
        if (!folder.relative.isEmpty() && WrittenBooks::isWebBookFolder(fd.get())) {
            ++m_outcome.ownBooks;
            return nullptr;
        }
        DIR* dir = ::fdopendir(fd.get());
        if (!dir) {
            ++m_outcome.unreadable;
            return nullptr;
        }
        fd.release();
        return dir;
    }

    // One entry of `folder`: a file is listed, a subfolder joins `subfolders` and a link to a
    // folder waits its turn.
    void take(const Folder& folder, int dirFd, const dirent& entry, std::vector<Folder>& subfolders)
    {
        const char* name = entry.d_name;
        if (name[0] == '.')
            return;
        const qsizetype length = qsizetype(strlen(name));
        bool isFolder = entry.d_type == DT_DIR;
        bool isLink = entry.d_type == DT_LNK;
        if (entry.d_type == DT_UNKNOWN) {
            struct stat own {};
            if (::fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
                ++m_outcome.unreadable;
                return;
            }
            isFolder = S_ISDIR(own.st_mode);
            isLink = S_ISLNK(own.st_mode);
        }
        if (isLink) {
            struct stat target {};
            if (::fstatat(dirFd, name, &target, 0) != 0)
                return; // a link that leads nowhere is no file of the book
            isFolder = S_ISDIR(target.st_mode);
        }
        if (!isHoldableName(name, length)) {
            ++m_outcome.leftOut;
            return;
        }
        if (!isFolder) {
            // Only the names the builds give their archives are read, and only their first bytes.
            if (WrittenBooks::hasArchiveName(name, length) &&
                WrittenBooks::archiveOf(dirFd, name) != WrittenBooks::Archive::Other) {
                ++m_outcome.ownBooks;
                return;
            }
            addFile(folder.relative, name, length);
            return;
        }
        const QString relative = folder.relative + decodedName(name, length);
        if (isLink)
            queueLink(dirFd, name, relative);
        else
            subfolders.push_back({folder.path + '/' + QByteArray(name, length), relative + u'\\'});
    }

    void queueLink(int dirFd, const char* name, const QString& relative)
    {
        const Fd target(::openat(dirFd, name, FolderFlags));
        const QByteArray path = target.get() < 0 ? QByteArray() : canonicalPath(target.get());
        if (path.isEmpty()) {
            ++m_outcome.unreadable;
            return;
        }
        // The root, its ancestors and its own folders are never taken twice.
        if (path == m_root || isBelow(m_root, path) || isBelow(path, m_root))
            return;
        m_links.push({relative, path});
    }

    const ScanControl& m_control;
    const int m_delayMs; // lets tests hold a scan long enough to stop it
    QByteArray m_root;
    std::set<FolderId> m_entered;
    std::priority_queue<LinkedFolder, std::vector<LinkedFolder>, std::greater<LinkedFolder>>
        m_links;
    std::vector<FileRow> m_batch;
    QElapsedTimer m_sinceBatch;
    ScanOutcome m_outcome;
};

QString counted(qsizetype count, const char* one, const char* many)
{
    return count == 1 ? QString::fromLatin1(one)
                      : QString::fromLatin1(many).arg(QLocale().toString(count));
}

} // namespace

bool isHoldableName(const char* name, qsizetype length)
{
    bool ascii = true;
    for (qsizetype i = 0; i < length; ++i) {
        // A backslash would split the name; a line break would split the project file's line.
        if (name[i] == '\\' || name[i] == '\n' || name[i] == '\r')
            return false;
        ascii = ascii && uchar(name[i]) < 0x80;
    }
    if (ascii)
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(name, length));
    return !decoder.hasError();
}

bool isUsableRootFolder(const QString& root)
{
    if (root.contains(u'\\') || root.contains(u'\n') || root.contains(u'\r'))
        return false;
    // Bytes that were not UTF-8 come back as U+FFFD, which leads to no folder at all.
    return !root.contains(QChar::ReplacementCharacter) || QFileInfo::exists(root);
}

QString ScanOutcome::report() const
{
    QStringList parts;
    if (stopped)
        parts << QStringLiteral("Scan stopped: %1")
                     .arg(counted(files, "1 file listed", "%1 files listed"));
    if (leftOut > 0)
        parts << counted(leftOut,
                         "1 name left out (not UTF-8, or holding a backslash or a line break)",
                         "%1 names left out (not UTF-8, or holding a backslash or a line break)");
    if (ownBooks > 0)
        parts << counted(ownBooks, "1 book built by Quillora left out",
                         "%1 books built by Quillora left out");
    if (unreadable > 0)
        parts << counted(unreadable, "1 folder or file could not be read",
                         "%1 folders or files could not be read");
    return parts.join(QStringLiteral("; "));
}

ScanOutcome scanFolderTree(const QString& root, const ScanControl& control)
{
    FolderWalk walk(control);
    return walk.run(root);
}

QStringList scanFolderTree(const QString& root, ScanOutcome* outcome)
{
    QStringList found;
    ScanControl control;
    control.batch = [&found](std::vector<FileRow> rows) {
        for (const FileRow& row : rows)
            found << row.relativeName();
    };
    const ScanOutcome result = scanFolderTree(root, control);
    if (outcome)
        *outcome = result;
    return found;
}
