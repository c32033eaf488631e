#include "book/core/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace {

// The names in the folder `dir` (an open descriptor) that start with `prefix`.
QSet<QByteArray> namesStartingWith(int dir, const QByteArray& prefix)
{
    QSet<QByteArray> names;
    const int own = dir < 0 ? -1 : ::dup(dir);
    DIR* listing = own < 0 ? nullptr : ::fdopendir(own);
    if (!listing) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    ::rewinddir(listing); // the duplicate shares its place with earlier listings
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix))
            names.insert(name);
    }
    ::closedir(listing);
    return names;
}

} // namespace

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipWriter::fail(const QString& what)
{
    zip_error_t* error = zip_get_error(m_zip);
    m_errno = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    m_cancelled = zip_error_code_zip(error) == ZIP_ER_CANCELLED;
    m_error = what + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(error));
}

bool ZipWriter::open(const QString& path)
{
    int code = 0;
    m_path = path;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (m_zip)
        return true;
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    m_errno = zip_error_system_type(&error) == ZIP_ET_SYS ? zip_error_code_system(&error) : 0;
    m_error = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return false;
}

bool ZipWriter::add(const QString& name, zip_source_t* source, int level)
{
    if (!source) {
        fail(name);
        return false;
    }
    const zip_int64_t index =
        zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        fail(name);
        return false;
    }
    const int result = level == 0
                           ? zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0)
                           : zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                                      zip_uint32_t(level));
    if (result < 0) {
        fail(name);
        return false;
    }
    return true;
}

bool ZipWriter::addData(const QString& name, QByteArray data, int level)
{
    m_buffers.push_back(std::move(data));
    const QByteArray& kept = m_buffers.back();
    return add(name, zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0),
               level);
}

bool ZipWriter::addFile(const QString& name, const QString& path, int level)
{
    return add(name, zip_source_file(m_zip, QFile::encodeName(path).constData(), 0, -1), level);
}

bool ZipWriter::commit(const Progress& progress, const Cancel& cancel)
{
    m_progress = progress;
    m_cancel = cancel;
    if (m_progress)
        zip_register_progress_callback_with_state(
            m_zip, 0.001,
            [](zip_t*, double fraction, void* self) {
                static_cast<ZipWriter*>(self)->m_progress(fraction);
            },
            nullptr, this);
    if (m_cancel)
        zip_register_cancel_callback_with_state(
            m_zip,
            [](zip_t*, void* self) { return static_cast<ZipWriter*>(self)->m_cancel() ? 1 : 0; },
            nullptr, this);
    // libzip removes its temporary file by its path when writing fails; when the folder was
    // moved meanwhile, that path leads nowhere and the file would stay. The folder, held open,
    // still leads to it wherever it went.
    const QFileInfo book(m_path);
    const int folder =
        ::open(QFile::encodeName(book.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray prefix = QFile::encodeName(book.fileName()) + '.';
    const QSet<QByteArray> before = namesStartingWith(folder, prefix);
    const bool written = zip_close(m_zip) == 0;
    if (written) {
        m_zip = nullptr;
        m_buffers.clear();
    } else {
        fail(QStringLiteral("Writing the archive"));
        for (const QByteArray& name : namesStartingWith(folder, prefix)) {
            if (!before.contains(name))
                ::unlinkat(folder, name.constData(), 0);
        }
    }
    if (folder >= 0)
        ::close(folder);
    return written;
}
