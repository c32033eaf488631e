#include "sources/core/WrittenBooks.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WrittenBooks {
namespace {

constexpr QByteArrayView EpubType = "application/epub+zip";
// A zip's local header up to the entry's name; the name's length is at 26, the extra field's
// at 28, the method at 8.
constexpr qsizetype LocalHeaderSize = 30;
// Enough for the header, a name of any length a folder allows, and what follows it.
constexpr qsizetype ReadSize = LocalHeaderSize + 1024;

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int value)
        : fd(value)
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool hasEntry(int folderFd, const char* name, mode_t type)
{
    struct stat info {};
    return ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           (info.st_mode & S_IFMT) == type;
}

// Up to `size` bytes from the start of the regular file `name`, never through a link and never
// waiting on a pipe; empty when it is no regular file.
QByteArray firstBytes(int folderFd, const char* name, qsizetype size)
{
    const Fd file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    ssize_t read = -1;
    do {
        read = ::pread(file.fd, bytes.data(), size_t(size), 0);
    } while (read < 0 && errno == EINTR);
    bytes.truncate(read < 0 ? 0 : read);
    return bytes;
}

QByteArray parentPath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).path());
}

} // namespace

QByteArray stampText()
{
    return QByteArrayLiteral("A web book written by Quillora; its next build replaces this "
                             "folder.\n");
}

bool isWebBookFolder(int folderFd)
{
    if (!hasEntry(folderFd, StampName, S_IFREG))
        return false;
    const QByteArray stamp = stampText();
    return firstBytes(folderFd, StampName, stamp.size()) == stamp &&
           hasEntry(folderFd, "index.html", S_IFREG) && hasEntry(folderFd, "reader", S_IFDIR);
}

bool isWebBookFolder(const QString& path)
{
    const Fd folder(::open(QFile::encodeName(path).constData(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder.fd >= 0 && isWebBookFolder(folder.fd);
}

Archive archiveOf(int folderFd, const char* name)
{
    const QByteArray bytes = firstBytes(folderFd, name, ReadSize);
    if (bytes.size() < LocalHeaderSize || !bytes.startsWith("PK\x03\x04"))
        return Archive::Other;
    const auto at = [&bytes](qsizetype offset) {
        return qFromLittleEndian<quint16>(bytes.constData() + offset);
    };
    constexpr quint16 Stored = 0;
    const qsizetype nameSize = at(26);
    const qsizetype dataAt = LocalHeaderSize + nameSize + at(28);
    if (at(8) != Stored)
        return Archive::Other;
    const QByteArrayView entry = QByteArrayView(bytes).sliced(
        LocalHeaderSize, std::min(nameSize, bytes.size() - LocalHeaderSize));
    const QByteArrayView data =
        dataAt < bytes.size() ? QByteArrayView(bytes).sliced(dataAt) : QByteArrayView();
    if (entry == "mimetype" && data.startsWith(EpubType))
        return Archive::Epub;
    // "<book>/<stamp>": the folder the zip holds, stamped as the folder itself is.
    const qsizetype slash = entry.indexOf('/');
    if (slash > 0 && entry.sliced(slash + 1) == QByteArrayView(StampName) &&
        data.startsWith(stampText()))
        return Archive::WebBookZip;
    return Archive::Other;
}

Archive archiveOf(const QString& path)
{
    const Fd folder(::open(parentPath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return Archive::Other;
    return archiveOf(folder.fd, QFile::encodeName(QFileInfo(path).fileName()).constData());
}

bool hasArchiveName(const char* name, qsizetype length)
{
    const auto endsWith = [&](QByteArrayView suffix) {
        return length > suffix.size() &&
               QByteArrayView(name + length - suffix.size(), suffix.size())
                       .compare(suffix, Qt::CaseInsensitive) == 0;
    };
    return endsWith(".epub") || endsWith(".zip");
}

} // namespace WrittenBooks
