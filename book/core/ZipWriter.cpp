#include "book/core/ZipWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Work is cut into pieces of this size, between which a stop is asked for and progress told.
constexpr qint64 Chunk = 256 * 1024;
// Sizes and offsets of an archive without ZIP64 are 32 bits, and all ones means "see ZIP64".
constexpr qint64 Limit = 0xFFFFFFFE;
constexpr qsizetype MaxEntries = 0xFFFF;
constexpr qint64 LocalHeaderSize = 30;
constexpr qint64 CentralHeaderSize = 46;
constexpr qint64 EndRecordSize = 22;
// Names are always UTF-8, which the flag tells readers that would take them as code page 437.
constexpr quint16 Utf8Flag = 0x0800;
// Made on Unix (3), format 2.0: readers there give extracted files the mode of the attributes.
constexpr quint16 MadeBy = 3 << 8 | 20;
constexpr quint32 RegularFileAttributes = quint32(S_IFREG | 0644) << 16;

void putU16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void putU32(QByteArray& out, quint32 value)
{
    putU16(out, quint16(value & 0xFFFF));
    putU16(out, quint16(value >> 16));
}

quint16 versionNeeded(quint16 method)
{
    return method == ZipEntry::Deflated ? 20 : 10;
}

QString systemText(int error)
{
    return qt_error_string(error);
}

ZipEntry failedEntry(const QString& name, const QString& error, int systemError = 0)
{
    ZipEntry entry;
    entry.name = name;
    entry.error = error;
    entry.systemError = systemError;
    return entry;
}

QString tooBigText(const QString& name)
{
    return QStringLiteral("\"%1\" is 4 GiB or more, more than a zip archive without ZIP64 holds")
        .arg(name);
}

ZipEntry stoppedEntry(const QString& name)
{
    ZipEntry entry = failedEntry(name, QStringLiteral("The writing was stopped."));
    entry.cancelled = true;
    return entry;
}

// `tick` hears how many bytes of `data` are handled so far, every Chunk bytes, and ends the work
// by answering false.
ZipEntry makeEntry(const QString& name, QByteArray data, int level,
                   const std::function<bool(qint64)>& tick)
{
    if (data.size() > Limit)
        return failedEntry(name, tooBigText(name));
    z_stream stream{};
    bool deflating = std::clamp(level, 0, 9) > 0 && !data.isEmpty();
    if (deflating && deflateInit2(&stream, std::clamp(level, 0, 9), Z_DEFLATED, -MAX_WBITS, 8,
                                  Z_DEFAULT_STRATEGY) != Z_OK)
        return failedEntry(name, QStringLiteral("zlib cannot deflate \"%1\"").arg(name), ENOMEM);
    const auto stopDeflating = [&] {
        if (std::exchange(deflating, false))
            deflateEnd(&stream);
    };
    // Output no smaller than the input is of no use, so it never needs more room than that, and
    // deflate gives up as soon as it has filled it.
    QByteArray packed(deflating ? data.size() : 0, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    uLong crc = crc32(0, nullptr, 0);
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    qint64 deflated = -1;
    for (qint64 at = 0; at < data.size();) {
        const qint64 piece = std::min(Chunk, data.size() - at);
        crc = crc32(crc, bytes + at, uInt(piece));
        if (deflating) {
            stream.next_in = const_cast<Bytef*>(bytes + at);
            stream.avail_in = uInt(piece);
            if (deflate(&stream, at + piece == data.size() ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_END)
                deflated = qint64(stream.total_out);
            if (deflated >= 0 || stream.avail_out == 0)
                stopDeflating();
        }
        at += piece;
        if (tick && !tick(at)) {
            stopDeflating();
            return stoppedEntry(name);
        }
    }
    ZipEntry entry;
    entry.name = name;
    entry.size = data.size();
    entry.crc = quint32(crc);
    if (deflated >= 0 && deflated < data.size()) {
        packed.truncate(deflated);
        packed.squeeze(); // entries may wait in memory for their turn
        entry.method = ZipEntry::Deflated;
        entry.data = std::move(packed);
    } else {
        entry.method = ZipEntry::Stored;
        entry.data = std::move(data);
    }
    return entry;
}

ZipEntry makeFileEntry(const QString& name, const QString& path, int level,
                       const std::function<bool(qint64)>& readTick,
                       const std::function<bool(qint64)>& packTick)
{
    const auto failed = [&](int error) {
        return error == EFBIG
                   ? failedEntry(name, tooBigText(path), error)
                   : failedEntry(
                         name,
                         QStringLiteral("\"%1\" cannot be read: %2").arg(path, systemText(error)),
                         error);
    };
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return failed(errno);
    const auto closing = qScopeGuard([file] { ::close(file); });
    struct stat info {};
    if (::fstat(file, &info) != 0)
        return failed(errno);
    if (info.st_size > Limit)
        return failed(EFBIG);
    QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < data.size()) {
        const ssize_t n =
            ::read(file, data.data() + got, size_t(std::min(Chunk, data.size() - got)));
        if (n < 0 && errno != EINTR)
            return failed(errno);
        if (n == 0)
            break; // shortened meanwhile: what is there is the file now
        got += std::max(n, ssize_t(0));
        if (readTick && !readTick(got))
            return stoppedEntry(name);
    }
    data.truncate(got);
    return makeEntry(name, std::move(data), level, packTick);
}

std::function<bool(qint64)> askingEachChunk(const ZipWriter::Cancel& cancel)
{
    if (!cancel)
        return {};
    return [&cancel](qint64) {
        return !cancel();
    };
}

} // namespace

// Counts the bytes commit() handles, tells progress and asks whether to stop every Chunk bytes.
class ZipWriter::Ticker {
public:
    Ticker(const Progress& progress, const Cancel& cancel, qint64 total)
        : m_progress(progress)
        , m_cancel(cancel)
        , m_total(std::max(total, qint64(1)))
    {
    }
    // `units` count towards progress, `work` towards the next question; false means stop.
    bool step(qint64 units, qint64 work)
    {
        m_done += units;
        m_sinceAsked += work;
        if (m_sinceAsked < Chunk)
            return true;
        m_sinceAsked = 0;
        return ask();
    }
    bool ask()
    {
        if (m_progress)
            m_progress(std::min(1.0, double(m_done) / double(m_total)));
        return !(m_cancel && m_cancel());
    }
    bool finish()
    {
        m_done = m_total;
        return ask();
    }

private:
    const Progress& m_progress;
    const Cancel& m_cancel;
    qint64 m_total;
    qint64 m_done = 0;
    qint64 m_sinceAsked = 0;
};

ZipEntry ZipWriter::compress(const QString& name, QByteArray data, int level, const Cancel& cancel)
{
    return makeEntry(name, std::move(data), level, askingEachChunk(cancel));
}

ZipEntry ZipWriter::compressFile(const QString& name, const QString& path, int level,
                                 const Cancel& cancel)
{
    const auto tick = askingEachChunk(cancel);
    return makeFileEntry(name, path, level, tick, tick);
}

ZipWriter::~ZipWriter()
{
    discard();
}

void ZipWriter::discard()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
    // Through the folder's descriptor, the temporary file is found even when the folder was
    // moved or replaced meanwhile.
    if (!m_tempName.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_tempName.constData(), 0);
    m_tempName.clear();
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_pending.clear();
    m_buffer.clear();
}

bool ZipWriter::fail(const QString& what, int systemError)
{
    if (m_error.isEmpty()) {
        m_error = what;
        m_errno = systemError;
    }
    discard();
    return false;
}

bool ZipWriter::failOnEntry(const ZipEntry& entry)
{
    m_cancelled = entry.cancelled;
    return fail(entry.error, entry.systemError);
}

bool ZipWriter::stop()
{
    return failOnEntry(stoppedEntry({}));
}

bool ZipWriter::open(const QString& path)
{
    discard();
    m_path = path;
    m_offset = 0;
    m_directory.clear();
    m_entries = 0;
    m_names.clear();
    m_error.clear();
    m_errno = 0;
    m_cancelled = false;

    const QFileInfo archive(path);
    const QByteArray folder = QFile::encodeName(archive.path());
    m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        const int error = errno;
        return fail(QStringLiteral("The folder \"%1\" cannot be opened: %2")
                        .arg(archive.path(), systemText(error)),
                    error);
    }
    if (archive.isDir())
        return fail(QStringLiteral("\"%1\" is a folder").arg(path), EISDIR);

    // A name of its own beside the archive, so a rename puts it in place at once; O_EXCL makes
    // sure no other file of that name, or a link planted there, is written through.
    const QByteArray base = QFile::encodeName(archive.fileName()) + '.';
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && m_file < 0; ++attempt) {
        QByteArray name = base;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        m_file =
            ::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_file >= 0)
            m_tempName = name;
        else if (errno != EEXIST)
            break;
    }
    if (m_file < 0) {
        const int error = errno;
        return fail(QStringLiteral("No temporary file can be made in \"%1\": %2")
                        .arg(archive.path(), systemText(error)),
                    error);
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    m_dosDate =
        quint16(std::clamp(date.year() - 1980, 0, 127) << 9 | date.month() << 5 | date.day());
    m_dosTime = quint16(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
    return true;
}

bool ZipWriter::accept(const QString& name)
{
    if (!m_error.isEmpty())
        return false;
    if (m_file < 0)
        return fail(QStringLiteral("The archive is not open."));
    if (name.isEmpty())
        return fail(QStringLiteral("An entry without a name cannot be written."));
    if (name.toUtf8().size() > 0xFFFF)
        return fail(QStringLiteral("The name \"%1...\" is longer than a zip archive allows.")
                        .arg(name.left(40)));
    if (m_names.contains(name))
        return fail(QStringLiteral("\"%1\" is in the archive already.").arg(name));
    if (m_names.size() >= MaxEntries)
        return fail(QStringLiteral("A zip archive without ZIP64 holds at most 65,535 entries; "
                                   "\"%1\" would be one more.")
                        .arg(name));
    m_names.insert(name);
    return true;
}

bool ZipWriter::add(ZipEntry entry)
{
    if (!entry.ok()) {
        if (!m_error.isEmpty())
            return false;
        return failOnEntry(entry);
    }
    if (!accept(entry.name))
        return false;
    if (entry.method != ZipEntry::Stored && entry.method != ZipEntry::Deflated)
        return fail(QStringLiteral("\"%1\" has a compression method this writer does not know.")
                        .arg(entry.name));
    if (entry.method == ZipEntry::Stored && entry.size != entry.compressedSize())
        return fail(QStringLiteral("\"%1\" is stored, yet its sizes differ.").arg(entry.name));
    if (!m_pending.empty()) {
        m_pending.push_back({Pending::Ready, std::move(entry), {}, {}, 0});
        return true;
    }
    return write(entry, nullptr, false);
}

bool ZipWriter::addData(const QString& name, QByteArray data, int level)
{
    if (!accept(name))
        return false;
    ZipEntry named;
    named.name = name;
    m_pending.push_back({Pending::Data, std::move(named), std::move(data), {}, level});
    return true;
}

bool ZipWriter::addFile(const QString& name, const QString& path, int level)
{
    if (!accept(name))
        return false;
    ZipEntry named;
    named.name = name;
    m_pending.push_back({Pending::File, std::move(named), {}, path, level});
    return true;
}

bool ZipWriter::put(const char* bytes, qint64 size, Ticker* ticker, bool counts)
{
    // Small pieces gather in the buffer, so a book of many small pages takes few system calls.
    if (m_buffer.size() + size < Chunk) {
        m_buffer.append(bytes, size);
        return true;
    }
    if (!flush())
        return false;
    for (qint64 at = 0; at < size;) {
        const qint64 piece = std::min(Chunk, size - at);
        const ssize_t n = ::write(m_file, bytes + at, size_t(piece));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return writeFailed(errno);
        at += n;
        if (ticker && !ticker->step(counts ? n : 0, n))
            return stop();
    }
    return true;
}

bool ZipWriter::flush()
{
    for (qsizetype at = 0; at < m_buffer.size();) {
        const ssize_t n = ::write(m_file, m_buffer.constData() + at, size_t(m_buffer.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return writeFailed(errno);
        at += n;
    }
    m_buffer.clear();
    return true;
}

bool ZipWriter::writeFailed(int error)
{
    return fail(QStringLiteral("Writing \"%1\" failed: %2")
                    .arg(QFile::decodeName(m_tempName), systemText(error)),
                error);
}

// What the local header and the central directory both say of an entry, in the same order.
void ZipWriter::putEntryFields(QByteArray& out, const ZipEntry& entry, const QByteArray& name) const
{
    putU16(out, versionNeeded(entry.method));
    putU16(out, Utf8Flag);
    putU16(out, entry.method);
    putU16(out, m_dosTime);
    putU16(out, m_dosDate);
    putU32(out, entry.crc);
    putU32(out, quint32(entry.compressedSize()));
    putU32(out, quint32(entry.size));
    putU16(out, quint16(name.size()));
}

bool ZipWriter::write(const ZipEntry& entry, Ticker* ticker, bool counts)
{
    const QByteArray name = entry.name.toUtf8();
    if (entry.size > Limit || entry.compressedSize() > Limit)
        return fail(tooBigText(entry.name));
    const qint64 central = CentralHeaderSize + name.size();
    const qint64 end = m_offset + LocalHeaderSize + name.size() + entry.compressedSize() +
                       m_directory.size() + central + EndRecordSize;
    if (end > Limit)
        return fail(QStringLiteral("With \"%1\" the archive would reach 4 GiB, more than a zip "
                                   "archive without ZIP64 holds.")
                        .arg(entry.name));

    QByteArray header;
    header.reserve(LocalHeaderSize + name.size());
    putU32(header, 0x04034b50);
    putEntryFields(header, entry, name);
    putU16(header, 0); // no extra field: EPUB wants none on its first entry, and none is needed
    header += name;

    QByteArray& record = m_directory;
    putU32(record, 0x02014b50);
    putU16(record, MadeBy);
    putEntryFields(record, entry, name);
    putU16(record, 0); // extra field
    putU16(record, 0); // comment
    putU16(record, 0); // disk
    putU16(record, 0); // internal attributes
    putU32(record, RegularFileAttributes);
    putU32(record, quint32(m_offset));
    record += name;
    ++m_entries;

    m_offset += header.size() + entry.compressedSize();
    return put(header.constData(), header.size(), ticker, counts) &&
           put(entry.data.constData(), entry.data.size(), ticker, counts);
}

qint64 ZipWriter::bytesToCommit() const
{
    // Progress counts the bytes each entry brings: its input where commit() compresses it,
    // what goes into the archive otherwise.
    qint64 total = m_directory.size() + EndRecordSize;
    for (const Pending& pending : m_pending) {
        if (pending.kind == Pending::Ready)
            total += pending.entry.compressedSize();
        else if (pending.kind == Pending::Data)
            total += pending.data.size();
        else if (struct stat info{};
                 ::stat(QFile::encodeName(pending.path).constData(), &info) == 0)
            total += info.st_size;
        total += CentralHeaderSize + pending.entry.name.toUtf8().size();
    }
    return total;
}

bool ZipWriter::writePending(Ticker& ticker)
{
    while (!m_pending.empty()) {
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        if (pending.kind == Pending::Ready) {
            if (!write(pending.entry, &ticker, true))
                return false;
            continue;
        }
        // A file's bytes count once, while they are compressed; reading them only asks
        // whether to stop.
        const auto counting = [&ticker](bool counts) {
            return [&ticker, counts, handled = qint64(0)](qint64 done) mutable {
                const qint64 step = done - std::exchange(handled, done);
                return ticker.step(counts ? step : 0, step);
            };
        };
        ZipEntry entry = pending.kind == Pending::Data
                             ? makeEntry(pending.entry.name, std::move(pending.data), pending.level,
                                         counting(true))
                             : makeFileEntry(pending.entry.name, pending.path, pending.level,
                                             counting(false), counting(true));
        if (entry.cancelled)
            return stop();
        if (!entry.ok())
            return failOnEntry(entry);
        if (!write(entry, &ticker, false))
            return false;
    }
    return true;
}

bool ZipWriter::writeDirectory(Ticker& ticker)
{
    QByteArray end;
    putU32(end, 0x06054b50);
    putU16(end, 0); // this disk
    putU16(end, 0); // the directory's disk
    putU16(end, quint16(m_entries));
    putU16(end, quint16(m_entries));
    putU32(end, quint32(m_directory.size()));
    putU32(end, quint32(m_offset));
    putU16(end, 0); // comment
    const QByteArray directory = std::exchange(m_directory, {});
    return put(directory.constData(), directory.size(), &ticker, true) &&
           put(end.constData(), end.size(), &ticker, true) && flush();
}

bool ZipWriter::replaceTarget()
{
    // On disk before it replaces the earlier archive, so a crash leaves one or the other whole.
    if (::fsync(m_file) != 0)
        return writeFailed(errno);
    const int file = std::exchange(m_file, -1);
    if (::close(file) != 0)
        return writeFailed(errno);
    // The archive's own path, not the folder held open: a folder moved away meanwhile is no
    // longer where the author asked for the archive.
    if (::renameat(m_folder, m_tempName.constData(), AT_FDCWD,
                   QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        return fail(QStringLiteral("The finished archive cannot replace \"%1\": %2")
                        .arg(m_path, systemText(error)),
                    error);
    }
    m_tempName.clear();
    ::fsync(m_folder); // the rename itself on disk; the archive is in place either way
    discard();
    return true;
}

bool ZipWriter::commit(const Progress& progress, const Cancel& cancel)
{
    if (m_file < 0 && m_error.isEmpty())
        return fail(QStringLiteral("The archive is not open."));
    if (!m_error.isEmpty())
        return false;
    Ticker ticker(progress, cancel, bytesToCommit());
    if (!ticker.ask())
        return stop();
    if (!writePending(ticker) || !writeDirectory(ticker))
        return false;
    if (!ticker.finish())
        return stop();
    return replaceTarget();
}
