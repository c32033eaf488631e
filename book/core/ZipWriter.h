#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>

struct zip;

// Writes a new zip archive with libzip. Nothing is written until commit(): libzip then writes a
// temporary file beside the archive and renames it over the archive only once it is complete,
// so a failure or a stop leaves an earlier archive as it was. Dropping the writer without
// committing discards everything.
class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive at `path`; false with errorText() set when it cannot be.
    bool open(const QString& path);
    // Entries are written in the order added. `level` 0 stores, 1 to 9 deflate.
    bool addData(const QString& name, QByteArray data, int level);
    bool addFile(const QString& name, const QString& path, int level);

    using Progress = std::function<void(double fraction)>;
    using Cancel = std::function<bool()>;
    // Writes the archive. `cancel` is asked every few kilobytes; when it says yes, nothing is
    // written and cancelled() is true.
    bool commit(const Progress& progress, const Cancel& cancel);

    QString errorText() const { return m_error; }
    int systemError() const { return m_errno; } // errno behind the failure, 0 if none
    bool cancelled() const { return m_cancelled; }

private:
    bool add(const QString& name, struct zip_source* source, int level);
    void fail(const QString& what);

    zip* m_zip = nullptr;
    QString m_path;
    std::deque<QByteArray> m_buffers; // the data of added buffers lives until the commit
    QString m_error;
    int m_errno = 0;
    bool m_cancelled = false;
    Progress m_progress;
    Cancel m_cancel;
};
