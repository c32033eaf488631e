/*
 * Tests a zip writer by building archives through it and checking the files it leaves. Every test
 * opens a ZipWriter on a path, adds entries, and then commits. Entries are added in one of three
 * ways: as ZipEntry values made by the static compress or compressFile (callable on any thread),
 * or as raw data or a file path that the writer compresses itself. The result is checked three
 * ways: read back with Archive, parsed byte by byte with centralDirectory and u16/u32, or passed
 * to the zip and unzip programs. When a write is refused, fails or is stopped, writeEarlier and
 * leftovers show that the archive already at the path is unchanged and that no temporary file
 * remains.
 */
#include "book/BookFixtures.h"
#include "book/core/ZipWriter.h"

#include <QtTest>
#include <cerrno>
#include <csignal>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace bookfixtures;

// The zip writer: entries compressed on any thread and written in the order added, read back
// through libzip and checked by the zip tools; what a stop, a vanished file or a failed write
// leaves behind.
class TestZipWriter : public QObject {
    Q_OBJECT
private slots:
    void entriesReadBack_data();
    void entriesReadBack();
    void mimetypeOpensTheArchive();
    void zipToolsAccept_data();
    void zipToolsAccept();
    void compressedOnManyThreads();
    void entriesAreWrittenAsAdded();
    void vanishedFile_data();
    void vanishedFile();
    void cancel_data();
    void cancel();
    void cancelledCompression();
    void failedWrite_data();
    void failedWrite();
    void refused_data();
    void refused();
    void mostEntries();
    void fileMode_data();
    void fileMode();
    void twoWritersAtOnce();
    void progressByBytes();
};

namespace {

// Builds compressible HTML-like text of exactly `size` bytes; the last paragraph may be cut off.
// Line numbers come from i * 7919 % 10007, so i = 1 gives 7919 and i = 2 gives 15838 % 10007 =
// 5831. Size 0 returns an empty array without entering the loop.
QByteArray text(qsizetype size)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "<p>line " + QByteArray::number(i * 7919 % 10007) + " of the book</p>\n";
    bytes.truncate(size);
    return bytes;
}

// Uniform random bytes that deflate cannot shrink, so the tests expect these entries to be stored
// (method 0). The fixed seed 7 makes equal sizes give equal bytes on every call.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Twenty bytes long; mimetypeOpensTheArchive relies on that length for its offsets and sizes.
const QByteArray Mimetype = "application/epub+zip";

// Everything in `folder` but `keep`: temporary files a writer should have removed.
QStringList leftovers(const QString& folder, const QString& keep)
{
    // Hidden is included so that temporary files whose names start with a dot are counted too.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.removeAll(keep);
    return names;
}

// An archive written before, to be left byte for byte as it is.
QByteArray writeEarlier(const QString& path)
{
    // Returns an empty array if any step fails, so callers can compare later archives against a
    // real earlier one.
    ZipWriter zip;
    if (!zip.open(path) || !zip.addData("earlier.txt", "earlier", 6) || !zip.commit())
        return {};
    return readAll(path);
}

// What zlib's raw deflate makes of `data` at `level` in one go.
QByteArray rawDeflate(const QByteArray& data, int level)
{
    z_stream z{};
    // A negative window size asks zlib for raw deflate without a zlib header or trailer, which is
    // the form a zip entry holds.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the most output that compressing data.size() bytes can need, so a single
    // Z_FINISH call can finish; if it cannot, the result is not Z_STREAM_END and an empty array is
    // returned.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

// Linear search of the parsed central directory by entry name; returns nullopt when no entry has
// that name.
std::optional<Entry> directoryEntry(const QByteArray& zip, const QString& name)
{
    for (const Entry& e : centralDirectory(zip)) {
        if (e.name == name)
            return e;
    }
    return std::nullopt;
}

} // namespace

void TestZipWriter::entriesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("method");
    const QByteArray page = text(20000);
    // The last column is the zip method the writer is expected to choose: 0 for stored, 8 for
    // deflate. Noise and empty data are expected to be stored even when a compression level is
    // asked for.
    QTest::newRow("stored") << "a.txt" << page << 0 << "compress" << 0;
    QTest::newRow("level 6") << "OEBPS/a.xhtml" << page << 6 << "compress" << 8;
    QTest::newRow("level 1, added as data") << "OEBPS/b.xhtml" << page << 1 << "addData" << 8;
    QTest::newRow("level 9, added as a file") << "OEBPS/c.xhtml" << page << 9 << "addFile" << 8;
    QTest::newRow("compressed from a file") << "pics/d.css" << page << 6 << "compressFile" << 8;
    QTest::newRow("compressed on another thread") << "e.xhtml" << page << 6 << "thread" << 8;
    // 3 << 20 is 3 MiB, enough for compression to work through several chunks off the main thread.
    QTest::newRow("many chunks on another thread")
        << "big.xhtml" << text(3 << 20) << 9 << "thread" << 8;
    QTest::newRow("noise stays stored") << "noise.jpg" << noise(100000) << 6 << "compress" << 0;
    QTest::newRow("noise added as a file") << "noise.png" << noise(300000) << 9 << "addFile" << 0;
    QTest::newRow("empty") << "empty.txt" << QByteArray() << 6 << "compress" << 0;
    QTest::newRow("empty file") << "empty.css" << QByteArray() << 6 << "addFile" << 0;
    QTest::newRow("UTF-8 name") << QString::fromUtf8("OEBPS/Übersicht – 日本.xhtml") << page << 6
                                << "addData" << 8;
}

void TestZipWriter::entriesReadBack()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(int, level);
    QFETCH(QString, how);
    QFETCH(int, method);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    const QString source = dir.filePath("source.bin");
    writeFiles(dir.path(), {{"source.bin", data}});

    ZipWriter zip;
    QVERIFY2(zip.open(path), qPrintable(zip.errorText()));
    // The mimetype entry goes first, stored, just as an EPUB needs.
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    ZipEntry entry;
    if (how == "compress")
        entry = ZipWriter::compress(name, data, level);
    if (how == "compressFile")
        entry = ZipWriter::compressFile(name, source, level);
    if (how == "thread") {
        const auto main = QThread::currentThread();
        // QVERIFY returns from the function it is written in, so it sits inside a void lambda; the
        // outer lambda must still return a ZipEntry.
        entry = std::async(std::launch::async, [&] {
                    [&] {
                        QVERIFY(QThread::currentThread() != main);
                    }();
                    return ZipWriter::compress(name, data, level);
                }).get();
    }
    // The addData and addFile rows leave the entry default-constructed with an empty name, so this
    // check is skipped and the writer is fed directly further down.
    if (!entry.name.isEmpty()) {
        QVERIFY2(entry.ok(), qPrintable(entry.error));
        QCOMPARE(entry.name, name);
        QCOMPARE(entry.size, data.size());
        QCOMPARE(entry.method, quint16(method));
        // The CRC-32 is taken over the uncompressed data, starting from 0, with zlib's crc32.
        QCOMPARE(entry.crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()),
                                          uInt(data.size()))));
        QVERIFY(zip.add(entry));
    }
    if (how == "addData")
        QVERIFY(zip.addData(name, data, level));
    if (how == "addFile")
        QVERIFY(zip.addFile(name, source, level));
    // A further entry after the tested one shows where one entry's data ends and the next begins.
    QVERIFY(zip.addData("last.txt", "after it", 6));
    QVERIFY2(zip.commit(), qPrintable(zip.errorText()));
    // The writer's temporary file has to be gone after the commit; only the source file is left
    // beside the archive.
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList{"source.bin"});

    const Archive archive(path);
    QVERIFY(archive.isOpen());
    QCOMPARE(archive.names(), (QStringList{"mimetype", name, "last.txt"}));
    QCOMPARE(archive.read("mimetype"), Mimetype);
    QCOMPARE(archive.read(name), data);
    QCOMPARE(archive.read("last.txt"), QByteArray("after it"));

    const QByteArray bytes = readAll(path);
    const auto written = directoryEntry(bytes, name);
    QVERIFY(written);
    QCOMPARE(written->method, quint16(method));
    // Bit 11 of the general purpose flags is the zip language encoding flag.
    QVERIFY(written->flags & 0x0800); // the name is UTF-8
    // Deflated bytes must match zlib's one-shot output at the same level, so compressing in chunks
    // or from a file must give the same stream.
    if (method == 8)
        QCOMPARE(compressedData(bytes, *written), rawDeflate(data, level));
    else
        QCOMPARE(compressedData(bytes, *written), data);
}

void TestZipWriter::mimetypeOpensTheArchive()
{
    // Readers find an EPUB by these bytes at the start of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    QVERIFY(zip.addData("OEBPS/a.xhtml", text(5000), 9));
    QVERIFY(zip.commit());
    const QByteArray bytes = readAll(path);
    // Local file header fields: signature at offset 0, flags at 6, method at 8, CRC at 14,
    // compressed and uncompressed sizes at 18 and 22, name length at 26, extra length at 28, and
    // the name from 30. The 8-byte name therefore ends at 37, and the data fills bytes 38 to 57.
    QCOMPARE(bytes.left(4), QByteArray("PK\x03\x04"));
    QVERIFY(u16(bytes, 6) & 0x0800);
    QCOMPARE(u16(bytes, 8), quint16(0));   // stored
    QCOMPARE(u32(bytes, 18), quint32(20)); // compressed size
    QCOMPARE(u32(bytes, 22), quint32(20)); // size
    QCOMPARE(u16(bytes, 26), quint16(8));  // name length
    QCOMPARE(u16(bytes, 28), quint16(0));  // no extra field
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    QCOMPARE(bytes.mid(38, 20), Mimetype);
    QCOMPARE(u32(bytes, 14),
             quint32(crc32(0, reinterpret_cast<const Bytef*>(Mimetype.data()), 20)));
}

void TestZipWriter::zipToolsAccept_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("zip -T") << "zip" << QStringList{"-T"};
    QTest::newRow("unzip -t") << "unzip" << QStringList{"-t"};
}

void TestZipWriter::zipToolsAccept()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // The test is skipped rather than failed on machines that lack the tool.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed"));
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    QVERIFY(zip.add(ZipWriter::compress("OEBPS/a.xhtml", text(30000), 6)));
    QVERIFY(zip.add(ZipWriter::compress("OEBPS/big.xhtml", text(2 << 20), 1)));
    QVERIFY(zip.add(ZipWriter::compress("OEBPS/noise.jpg", noise(50000), 9)));
    QVERIFY(zip.add(ZipWriter::compress("OEBPS/empty.css", {}, 6)));
    QVERIFY(zip.add(ZipWriter::compress(QString::fromUtf8("OEBPS/été.xhtml"), text(100), 6)));
    QVERIFY(zip.commit());

    QProcess tool;
    // `arguments << path` appends the archive path to the fetched options before the tool runs.
    tool.start(program, arguments << path);
    QVERIFY(tool.waitForFinished(60000));
    const QByteArray output = tool.readAllStandardOutput() + tool.readAllStandardError();
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, output.constData());
    // Beyond the exit code, the check requires "OK" somewhere in the tool's combined output.
    QVERIFY2(output.contains("OK"), output.constData());
}

void TestZipWriter::compressedOnManyThreads()
{
    // What the book build does: every entry compressed wherever a core is free, each written as
    // soon as those before it are.
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    QList<QString> names;
    QList<QByteArray> contents;
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("OEBPS/page%1.xhtml").arg(i);
        // Each page has a different size, 1000 + i * 97 bytes plus its own number; page 299 is
        // 30003 bytes plus "299".
        contents << text(1000 + i * 97) + QByteArray::number(i);
    }
    std::vector<std::future<ZipEntry>> entries;
    for (int i = 0; i < names.size(); ++i) {
        // All 300 compressions start at once. names and contents are captured by reference and
        // must outlive every future, which they do because each future is collected below.
        entries.push_back(std::async(
            std::launch::async, [&, i] { return ZipWriter::compress(names[i], contents[i], 6); }));
    }
    ZipWriter zip;
    QVERIFY(zip.open(path));
    // get() blocks on each future in the order the pages were listed, so archive order follows
    // names whatever order the threads finish in.
    for (auto& entry : entries)
        QVERIFY(zip.add(entry.get()));
    QVERIFY(zip.commit());
    const Archive archive(path);
    QCOMPARE(archive.names(), QStringList(names));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(archive.read(names[i]), contents[i]);
}

void TestZipWriter::entriesAreWrittenAsAdded()
{
    // Compressed entries go to the temporary file when added, so memory need not hold the book;
    // the archive itself changes only on commit, and a writer dropped before leaves nothing.
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    // The previous archive at the path that must survive until a commit.
    const QByteArray earlier = writeEarlier(path);
    QVERIFY(!earlier.isEmpty());
    {
        ZipWriter zip;
        QVERIFY(zip.open(path));
        QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
        QVERIFY(zip.add(ZipWriter::compress("noise.jpg", noise(1 << 20), 6)));
        const QStringList temporary = leftovers(dir.path(), "book.epub");
        // While entries are added, the only new file is one temporary file named after the
        // archive.
        QCOMPARE(temporary.size(), 1);
        QVERIFY(temporary.first().startsWith("book.epub."));
        // The 1 MiB of noise already sits in the temporary file, as stored bytes, before any
        // commit.
        QVERIFY(QFileInfo(dir.filePath(temporary.first())).size() >= 1 << 20);
        QCOMPARE(readAll(path), earlier);
    }
    // Destroying the writer without committing removes its temporary file.
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList());
    QCOMPARE(readAll(path), earlier);
}

void TestZipWriter::vanishedFile_data()
{
    QTest::addColumn<bool>("compressedFirst");
    QTest::newRow("compressFile") << true;
    QTest::newRow("addFile") << false;
}

void TestZipWriter::vanishedFile()
{
    QFETCH(bool, compressedFirst);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    const QByteArray earlier = writeEarlier(path);
    const QString gone = dir.filePath("gone.png");
    // The system's text for ENOENT, which the writer's error message must end with.
    const QString why = qt_error_string(ENOENT);

    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    // compressFile fails at once and add refuses the failed entry; addFile takes the path without
    // reading it, so the failure only appears at commit.
    if (compressedFirst) {
        const ZipEntry entry = ZipWriter::compressFile("gone.png", gone, 6);
        QVERIFY(!entry.ok());
        QCOMPARE(entry.systemError, ENOENT);
        QCOMPARE(entry.error, QString("\"%1\" cannot be read: %2").arg(gone, why));
        QVERIFY(!zip.add(entry));
    } else {
        QVERIFY(zip.addFile("gone.png", gone, 6));
    }
    QVERIFY(!zip.commit());
    QCOMPARE(zip.systemError(), ENOENT);
    QCOMPARE(zip.errorText(), QString("\"%1\" cannot be read: %2").arg(gone, why));
    // A failed read counts as an error, not as a cancellation.
    QVERIFY(!zip.cancelled());
    QCOMPARE(readAll(path), earlier);
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList());
}

void TestZipWriter::cancel_data()
{
    // How many times progress is told before the stop comes; -1: once everything is written.
    QTest::addColumn<int>("stopAfter");
    QTest::addColumn<bool>("streamed");
    QTest::newRow("before anything") << 0 << false;
    QTest::newRow("midway") << 4 << false;
    QTest::newRow("midway, entries written already") << 2 << true;
    QTest::newRow("once everything is written") << -1 << false;
}

void TestZipWriter::cancel()
{
    QFETCH(int, stopAfter);
    QFETCH(bool, streamed);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    const QByteArray earlier = writeEarlier(path);
    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("page%1.xhtml").arg(i);
        // streamed adds entries compressed up front; otherwise the writer compresses the data
        // given to addData.
        QVERIFY(streamed ? zip.add(ZipWriter::compress(name, text(1 << 20), 6))
                         : zip.addData(name, text(1 << 20), 6));
    }
    // The lambda runs immediately and writes the noise file before addFile receives its path; the
    // file stays afterwards, which is why leftovers expects it.
    QVERIFY(zip.addFile(
        "noise.png",
        [&] {
            writeFiles(dir.path(), {{"noise.png", noise(1 << 20)}});
            return dir.filePath("noise.png");
        }(),
        6));
    int told = 0;
    bool stop = false;
    double last = 0;
    const bool written = zip.commit(
        [&](double fraction) {
            last = fraction;
            // With stopAfter 0 the first report already stops (++told >= 0). With -1 the stop is
            // asked for only once the fraction reaches 1.0, and commit must still fail then.
            if (stopAfter < 0 ? fraction == 1.0 : ++told >= stopAfter)
                stop = true;
        },
        [&] { return stop; });
    QVERIFY(!written);
    QVERIFY(zip.cancelled());
    QCOMPARE(zip.systemError(), 0);
    // The -1 row must have reached 1.0; every other row must have stopped short of it.
    QVERIFY(stopAfter != -1 || last == 1.0);
    QVERIFY(stopAfter == -1 || last < 1.0);
    QCOMPARE(readAll(path), earlier);
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList{"noise.png"});
}

void TestZipWriter::cancelledCompression()
{
    QTemporaryDir dir;
    writeFiles(dir.path(), {{"big.css", text(4 << 20)}});
    int asked = 0;
    // The stop callback returns true on its third call only, so asked = 3 shows compression
    // checked for a stop at least three times and stopped there.
    const auto stopAtThird = [&] {
        return ++asked == 3;
    };
    const ZipEntry fromData = ZipWriter::compress("big.css", text(4 << 20), 9, stopAtThird);
    QVERIFY(fromData.cancelled);
    QVERIFY(!fromData.ok());
    QCOMPARE(asked, 3);
    asked = 0;
    const ZipEntry fromFile =
        ZipWriter::compressFile("big.css", dir.filePath("big.css"), 9, stopAtThird);
    QVERIFY(fromFile.cancelled);
    QCOMPARE(asked, 3);

    ZipWriter zip;
    QVERIFY(zip.open(dir.filePath("book.epub")));
    // A cancelled entry is refused, and the writer then counts as cancelled, so the commit fails
    // too.
    QVERIFY(!zip.add(fromFile));
    QVERIFY(zip.cancelled());
    QVERIFY(!zip.commit());
    // big.css is the source file the test wrote; the writer leaves nothing of its own.
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList{"big.css"});
}

void TestZipWriter::failedWrite_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("folder replaced by a file") << "replaced" << ENOTDIR;
    QTest::newRow("folder moved away") << "moved" << ENOENT;
    QTest::newRow("file size limit") << "limit" << EFBIG;
}

void TestZipWriter::failedWrite()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const QString path = out + "/book.epub";
    QVERIFY(QDir().mkpath(out));
    const QByteArray earlier = writeEarlier(path);

    ZipWriter zip;
    QVERIFY(zip.open(path));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    QVERIFY(zip.addData("noise.jpg", noise(2 << 20), 6));
    const QString moved = dir.filePath("moved");
    bool written = true;
    // The size limit is 1 MiB against 2 MiB of stored noise, so a write fails with EFBIG. SIGXFSZ
    // is ignored so the process is not killed, and the limit and handler are restored right after
    // the commit.
    if (failure == "limit") {
        // Past this size the system refuses to write, as a full disk would.
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 1 << 20;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        written = zip.commit();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        written = zip.commit([&](double fraction) {
            // Once past half the progress, the output folder is renamed, and replaced by a file in
            // the replaced row. Checking that moved does not exist yet makes this happen only
            // once.
            if (fraction > 0.5 && !QFileInfo::exists(moved)) {
                QVERIFY(QDir().rename(out, moved));
                if (failure == "replaced")
                    writeFiles(dir.path(), {{"out", "a file now"}});
            }
        });
    }
    QVERIFY(!written);
    QVERIFY(!zip.cancelled());
    QCOMPARE(zip.systemError(), error);
    QVERIFY2(zip.errorText().endsWith(": " + qt_error_string(error)), qPrintable(zip.errorText()));
    // The earlier archive moved with its folder, so it is looked for there, except in the limit
    // row, where nothing was moved.
    const QString folder = failure == "limit" ? out : moved;
    QCOMPARE(readAll(folder + "/book.epub"), earlier);
    QCOMPARE(leftovers(folder, "book.epub"), QStringList());
}

void TestZipWriter::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("entry of 4 GiB") << "huge"
                                    << "\"huge.bin\" is 4 GiB or more, more than a zip archive "
                                       "without ZIP64 holds";
    // 65,535 is the largest count a zip archive's 16-bit entry count holds.
    QTest::newRow("65,536th entry") << "many"
                                    << "A zip archive without ZIP64 holds at most 65,535 "
                                       "entries; \"one more\" would be one more.";
    QTest::newRow("same name twice") << "twice"
                                     << "\"a.txt\" is in the archive already.";
    QTest::newRow("no name") << "nameless"
                             << "An entry without a name cannot be written.";
    QTest::newRow("stored, sizes differ") << "forged"
                                          << "\"b.txt\" is stored, yet its sizes differ.";
    QTest::newRow("not opened") << "closed"
                                << "The archive is not open.";
}

void TestZipWriter::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    const QByteArray earlier = writeEarlier(path);
    ZipWriter zip;
    if (kind != "closed") {
        QVERIFY(zip.open(path));
        // Every row but the closed one starts with "a.txt" in the archive, which the twice row
        // then repeats.
        QVERIFY(zip.add(ZipWriter::compress("a.txt", "a", 0)));
    }
    bool added = true;
    if (kind == "huge") {
        ZipEntry entry = ZipWriter::compress("huge.bin", text(1000), 6);
        entry.size = qint64(4) << 30; // as a 4 GiB entry would say, without the wait
        added = zip.add(entry);
    }
    if (kind == "many") {
        // Starting at 1 because "a.txt" is already entry one, this adds 65534 more for 65535 in
        // all, so "one more" would be the 65,536th.
        for (int i = 1; i < 65535 && added; ++i)
            added = zip.add(ZipWriter::compress(QString::number(i), {}, 0));
        QVERIFY2(added, qPrintable(zip.errorText()));
        added = zip.add(ZipWriter::compress("one more", {}, 0));
    }
    if (kind == "twice")
        added = zip.addData("a.txt", "again", 6);
    if (kind == "nameless")
        added = zip.add(ZipWriter::compress({}, "a", 6));
    if (kind == "forged") {
        ZipEntry entry = ZipWriter::compress("b.txt", "b", 0);
        // A stored entry of 1 byte claiming an uncompressed size of 2 cannot be written unchanged.
        entry.size = 2;
        added = zip.add(entry);
    }
    if (kind == "closed")
        added = zip.addData("a.txt", "a", 6);
    QVERIFY(!added);
    QCOMPARE(zip.errorText(), error);
    // After a refusal the commit fails as well, leaving the earlier archive and no temporary file.
    QVERIFY(!zip.commit());
    QCOMPARE(readAll(path), earlier);
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList());
}

void TestZipWriter::mostEntries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    ZipWriter zip;
    QVERIFY(zip.open(path));
    // Names and contents 0 to 65534, which is 65535 entries.
    for (int i = 0; i < 65535; ++i)
        QVERIFY(zip.add(ZipWriter::compress(QString::number(i), QByteArray::number(i), 0)));
    QVERIFY2(zip.commit(), qPrintable(zip.errorText()));
    const Archive archive(path);
    const QStringList names = archive.names();
    QCOMPARE(names.size(), 65535);
    QCOMPARE(names.last(), QString("65534"));
    QCOMPARE(archive.read("65534"), QByteArray("65534"));
}

void TestZipWriter::fileMode_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 027") << 027 << 0640;
    QTest::newRow("umask 002") << 002 << 0664;
    QTest::newRow("umask 0") << 0 << 0666;
}

void TestZipWriter::fileMode()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    // The umask is changed only around open and restored before any QVERIFY can return, so a
    // failed check cannot leave the process umask altered. The expected mode is 0666 & ~mask; with
    // mask 027 that is 0640.
    const mode_t before = ::umask(mode_t(mask));
    ZipWriter zip;
    const bool opened = zip.open(path);
    ::umask(before);
    QVERIFY(opened);
    QVERIFY(zip.addData("a.txt", "a", 6));
    QVERIFY(zip.commit());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // 07777 keeps the permission bits together with setuid, setgid and sticky.
    QCOMPARE(int(info.st_mode & 07777), mode);
}

void TestZipWriter::twoWritersAtOnce()
{
    // Each writer has a temporary file of its own; the last to finish leaves its archive.
    QTemporaryDir dir;
    const QString path = dir.filePath("book.epub");
    ZipWriter first;
    ZipWriter second;
    QVERIFY(first.open(path));
    QVERIFY(second.open(path));
    QVERIFY(first.add(ZipWriter::compress("first.txt", "1", 0)));
    QVERIFY(second.add(ZipWriter::compress("second.txt", "2", 0)));
    // Two writers on one path each keep a separate temporary file.
    QCOMPARE(leftovers(dir.path(), "book.epub").size(), 2);
    QVERIFY(first.commit());
    // The second commit replaces the archive the first commit just wrote.
    QVERIFY(second.commit());
    QCOMPARE(Archive(path).names(), QStringList{"second.txt"});
    QCOMPARE(leftovers(dir.path(), "book.epub"), QStringList());
}

void TestZipWriter::progressByBytes()
{
    QTemporaryDir dir;
    ZipWriter zip;
    QVERIFY(zip.open(dir.filePath("book.epub")));
    QVERIFY(zip.add(ZipWriter::compress("mimetype", Mimetype, 0)));
    QVERIFY(zip.addData("a.xhtml", text(1 << 20), 6));
    QVERIFY(zip.addData("b.xhtml", text(3 << 20), 6));
    QList<double> told;
    int asked = 0;
    QVERIFY(zip.commit([&](double fraction) { told << fraction; },
                       [&] {
                           ++asked;
                           return false;
                       }));
    // A stop is asked for and progress told every 256 KiB of the 4 MiB, and at the end.
    QVERIFY2(told.size() >= 16, qPrintable(QString::number(told.size())));
    // Every progress report comes with exactly one stop check.
    QCOMPARE(asked, told.size());
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    QCOMPARE(told.last(), 1.0);
    // The data is a 1 MiB entry and a 3 MiB entry; the check requires the middle report to fall
    // between 0.3 and 0.7.
    QVERIFY(told[told.size() / 2] > 0.3 && told[told.size() / 2] < 0.7);
}

// No application object is created; none of these tests needs an event loop.
QTEST_APPLESS_MAIN(TestZipWriter)
#include "tst_zipwriter.moc"
