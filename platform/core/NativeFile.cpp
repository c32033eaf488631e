#include "platform/core/NativeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeFile {

namespace {

constexpr char16_t FirstEscape = 0xDC80;

QString systemReason(int error)
{
    return qt_error_string(error);
}

// Closes the descriptor it holds when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The length of the well-formed UTF-8 sequence at `p`, or 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, a cut-off sequence).
int utf8Length(const uchar* p, qsizetype left)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

// Puts all of `bytes` at the start of the open file through `put`, or pwrite when it is empty.
bool putAll(int fd, const QByteArray& bytes, const PositionedWrite& put)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const char* data = bytes.constData() + written;
        const qint64 size = bytes.size() - written;
        const qint64 step = put ? put(fd, data, size, written)
                                : qint64(::pwrite(fd, data, size_t(size), off_t(written)));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            if (step == 0)
                errno = ENOSPC;
            return false;
        }
        written += step;
    }
    return true;
}

// The existing file `target` rewritten in its place with `bytes`; see writeInPlace.
std::optional<QString> overwrite(const QByteArray& target, const QByteArray& bytes,
                                 const PositionedWrite& put)
{
    // Read and write: the old bytes are kept in memory until the new ones are safely down.
    Descriptor file{::open(target.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return systemReason(errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return systemReason(errno);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a file");
    QByteArray old(qsizetype(info.st_size), Qt::Uninitialized);
    for (qsizetype got = 0; got < old.size();) {
        const ssize_t step =
            ::pread(file.fd, old.data() + got, size_t(old.size() - got), off_t(got));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return systemReason(errno);
        if (step == 0) {
            old.truncate(got); // the file shrank while it was read
            break;
        }
        got += step;
    }

    // Truncating first and writing after would leave an empty or cut-off file on a full disk.
    // Reserving the blocks first makes the disk say no while the old bytes are still there; the
    // reservation is given back when it fails, as it may have grown the file part way.
    if (bytes.size() > old.size()) {
        const int reserved = ::posix_fallocate(file.fd, 0, off_t(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != ENOSYS) {
            while (::ftruncate(file.fd, off_t(old.size())) != 0 && errno == EINTR) {
            }
            return systemReason(reserved);
        }
    }

    // Written over the old bytes and cut to length after, so no moment has the file shorter
    // than both. Should a write fail all the same (an I/O error, a file system that reserves
    // nothing), the old bytes go back over the blocks they had.
    if (!putAll(file.fd, bytes, put) || ::ftruncate(file.fd, off_t(bytes.size())) != 0 ||
        ::fdatasync(file.fd) != 0) {
        const int reason = errno;
        if (putAll(file.fd, old, {}) && ::ftruncate(file.fd, off_t(old.size())) == 0)
            ::fdatasync(file.fd);
        return systemReason(reason);
    }
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0)
        return systemReason(errno);
    return std::nullopt;
}

} // namespace

QString decodeName(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (const int length = utf8Length(data + at, bytes.size() - at); length > 0) {
            at += length;
            continue;
        }
        // The byte that breaks the UTF-8 is kept as it is.
        name += QString::fromUtf8(bytes.constData() + start, at - start);
        name += QChar(char16_t(FirstEscape + (data[at] - 0x80)));
        start = ++at;
    }
    name += QString::fromUtf8(bytes.constData() + start, at - start);
    return name;
}

QByteArray encodeName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool escape = i < name.size() && name[i].unicode() >= FirstEscape &&
                            name[i].unicode() <= 0xDCFF &&
                            (i == 0 || !name[i - 1].isHighSurrogate());
        if (i == name.size() || escape) {
            bytes += QStringView(name).sliced(start, i - start).toUtf8();
            if (escape)
                bytes += char(0x80 + (name[i].unicode() - FirstEscape));
            start = i + 1;
        }
    }
    return bytes;
}

Reading read(const QString& path, qint64 largest)
{
    Reading reading;
    Descriptor file{::open(encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno != ENOENT) {
            reading.exists = true;
            reading.error = systemReason(errno);
        }
        return reading;
    }
    reading.exists = true;
    // A device or a pipe would be read without end; opened without waiting, so a pipe no one
    // writes to does not hold the window either.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reading.error = QStringLiteral("it is not a file");
        return reading;
    }
    if (info.st_size > largest) {
        reading.error = QStringLiteral("the file is too large");
        return reading;
    }
    reading.bytes.resize(qsizetype(info.st_size));
    qsizetype got = 0;
    while (got < reading.bytes.size()) {
        const ssize_t step =
            ::read(file.fd, reading.bytes.data() + got, size_t(reading.bytes.size() - got));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            reading.error = systemReason(errno);
            reading.bytes.clear();
            return reading;
        }
        if (step == 0)
            break; // the file shrank while it was read
        got += step;
    }
    reading.bytes.truncate(got);
    return reading;
}

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = encodeName(path);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("it is not a file");
    // A symbolic link keeps pointing where it did: the file it names is the one replaced.
    QByteArray real = target;
    if (exists) {
        if (char* resolved = ::realpath(target.constData(), nullptr)) {
            real = resolved;
            ::free(resolved);
        }
    }

    QByteArray temporary = real + ".XXXXXX";
    Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (file.fd < 0) {
        const int reason = errno;
        // A folder that takes no new file: the author's writable file is written in place.
        if (!exists || (reason != EACCES && reason != EPERM && reason != EROFS))
            return systemReason(reason);
        return overwrite(real, bytes, {});
    }
    const auto failed = [&temporary](int reason) -> std::optional<QString> {
        ::unlink(temporary.constData());
        return systemReason(reason);
    };
    // A rename gives the file a new identity: its other names (hard links) would keep the old
    // bytes, and a file of another owner or group would become ours. Such a file is written
    // where it is, as in a folder that takes no new file, when this user may write it there; a
    // file only the folder lets us replace is still replaced.
    if (exists && ::access(real.constData(), W_OK) == 0) {
        struct stat made {};
        const bool otherNames = old.st_nlink > 1;
        const bool owned = ::fstat(file.fd, &made) == 0 &&
                           ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                            ::fchown(file.fd, old.st_uid, old.st_gid) == 0);
        if (otherNames || !owned) {
            ::unlink(temporary.constData());
            return overwrite(real, bytes, {});
        }
    }
    // The new file keeps the old one's permissions; a new one gets what the umask allows.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(file.fd, mode) != 0 || !putAll(file.fd, bytes, {}) || ::fdatasync(file.fd) != 0)
        return failed(errno);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 || ::rename(temporary.constData(), real.constData()) != 0)
        return failed(errno);
    return std::nullopt;
}

std::optional<QString> writeInPlace(const QString& path, const QByteArray& bytes,
                                    const PositionedWrite& put)
{
    return overwrite(encodeName(path), bytes, put);
}

} // namespace NativeFile
