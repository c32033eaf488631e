#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>

// One entry of a zip archive, compressed and ready to be written: what ZipWriter::compress makes
// on any thread, and ZipWriter::add takes in order.
struct ZipEntry {
    QString name;       // the path inside the archive, "/" between folders
    quint32 crc = 0;    // CRC-32 of the uncompressed bytes
    qint64 size = 0;    // uncompressed
    quint16 method = 0; // Stored or Deflated
    QByteArray data;    // the bytes as they go into the archive
    // Set when the entry could not be made; ZipWriter::add passes them on.
    QString error;
    int systemError = 0; // errno behind the error, 0 if none
    bool cancelled = false;

    static constexpr quint16 Stored = 0;
    static constexpr quint16 Deflated = 8;
    bool ok() const { return error.isEmpty(); }
    qint64 compressedSize() const { return data.size(); }
};

// Writes a new zip archive. open() creates a temporary file beside the archive; entries are
// written to it in the order added, and commit() renames it over the archive only once it is
// complete and on disk, so a failure or a stop leaves an earlier archive byte for byte as it was.
// Dropping the writer without committing removes the temporary file.
//
// Compressing is what takes time, so it may happen anywhere: compress() and compressFile() are
// safe to call from any number of threads at once, and add() writes their results at once when
// nothing added before is still waiting, so memory holds only what is not yet written. addData()
// and addFile() instead keep their input (the file, its path only) until commit(), which
// compresses them on its caller's thread with progress and stops; every entry added after one
// of them waits in memory too, so a writer that streams adds nothing through them.
//
// Archives stay without ZIP64: an entry or archive that would reach 4 GiB, or a 65,536th entry,
// is refused with an error.
class ZipWriter {
public:
    using Progress = std::function<void(double fraction)>;
    using Cancel = std::function<bool()>;

    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // `level` 0 stores, 1 to 9 deflate (others are brought into that range); an entry that
    // deflate does not make smaller is stored. `cancel`, asked every few hundred kilobytes, ends
    // the work early with a cancelled entry.
    static ZipEntry compress(const QString& name, QByteArray data, int level,
                             const Cancel& cancel = {});
    // The same for the contents of the file at `path`; an entry with error and systemError set
    // when it cannot be read.
    static ZipEntry compressFile(const QString& name, const QString& path, int level,
                                 const Cancel& cancel = {});

    // Starts a new archive at `path`; false with errorText() set when it cannot be.
    bool open(const QString& path);
    // Appends an entry. After the first failure every call returns false and the archive is
    // not written; errorText() says why.
    bool add(ZipEntry entry);
    bool addData(const QString& name, QByteArray data, int level);
    bool addFile(const QString& name, const QString& path, int level);

    // Writes what is left and the directory, and puts the archive in place. `progress` hears
    // the fraction of the remaining bytes handled; `cancel` is asked every few hundred
    // kilobytes, and when it says yes nothing replaces the archive and cancelled() is true.
    bool commit(const Progress& progress = {}, const Cancel& cancel = {});

    QString errorText() const { return m_error; }
    int systemError() const { return m_errno; } // errno behind the failure, 0 if none
    bool cancelled() const { return m_cancelled; }

private:
    void putEntryFields(QByteArray& out, const ZipEntry& entry, const QByteArray& name) const;
    // An entry not yet written: ready, or input that commit() compresses.
    struct Pending {
        enum Kind { Ready, Data, File } kind = Ready;
        ZipEntry entry; // Ready: the entry; otherwise only its name
        QByteArray data;
        QString path;
        int level = 0;
    };
    class Ticker;

    bool accept(const QString& name);
    // `counts`: whether the bytes count towards progress.
    bool write(const ZipEntry& entry, Ticker* ticker, bool counts);
    bool put(const char* bytes, qint64 size, Ticker* ticker, bool counts);
    bool flush();
    // The bytes commit() handles, for its progress.
    qint64 bytesToCommit() const;
    bool writePending(Ticker& ticker);
    bool writeDirectory(Ticker& ticker);
    bool replaceTarget();
    bool writeFailed(int error);
    bool fail(const QString& what, int systemError = 0);
    bool failOnEntry(const ZipEntry& entry);
    bool stop();
    void discard();

    QString m_path;
    int m_folder = -1;     // the archive's folder, held open so the temporary file stays found
    QByteArray m_tempName; // inside m_folder
    int m_file = -1;
    QByteArray m_buffer;    // written, not yet handed to the system
    qint64 m_offset = 0;    // where the next entry goes
    QByteArray m_directory; // the central directory so far
    int m_entries = 0;
    QSet<QString> m_names;
    std::deque<Pending> m_pending;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    QString m_error;
    int m_errno = 0;
    bool m_cancelled = false;
};
