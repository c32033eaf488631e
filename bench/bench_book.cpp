// The book build and the link check at book scale: 1,000 pages of old-style HTML in 10 folders
// with 1,000 JPEG pictures, built at Medium beside `zip -r -6` packing the same files, timed in
// the same run; the link check of the same book; the longest time the window's event loop went
// unserved while the build ran on its worker thread; and how soon a Stop takes effect while
// pages are converted and while the archive is written; and the same files packed by ZipWriter,
// compressed on every core and on one. Prints the figures; never fails on time.
//
// With Debian's python3.11-doc installed, the same for the Python documentation, with the memory
// the build takes.
//
// Then the web book of each: written alone beside `cp -r` of the same tree plus the pages' own
// parse (the link check's time), and both formats together beside the two apart.
//
// usage: bench_book [RUNS]
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "book/core/EpubBuilder.h"
#include "book/core/Publish.h"
#include "book/core/ZipWriter.h"
#include "sources/core/FileRow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace bench;

namespace {

// `zip -r -6` of the folder `root` into `archive`, in milliseconds.
double zipTime(const QString& root, const QString& archive)
{
    QFile::remove(archive);
    QProcess zip;
    zip.setWorkingDirectory(root);
    QElapsedTimer timer;
    timer.start();
    zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-6"),
                                      QStringLiteral("-q"), archive, QStringLiteral(".")});
    if (!zip.waitForFinished(-1) || zip.exitCode() != 0)
        qFatal("zip failed: %s", zip.readAllStandardError().constData());
    return timer.nsecsElapsed() / 1e6;
}

double zipTime(const QString& folder)
{
    return zipTime(folder + QStringLiteral("/root"), folder + QStringLiteral("/out/plain.zip"));
}

// A line of /proc/self/status, in MiB: VmHWM is the peak, VmRSS what the process holds now.
double memoryMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toDouble() /
                   1024;
    }
    return -1;
}

// Forgets the peak so far, so the next VmHWM is the peak of what follows.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A real documentation tree as an author would take it: every file ticked, every page in the
// page list by name, index.html first to read.
// Packs the files `zip -r` packs with ZipWriter at level 6: each compressed by a worker of a pool
// of `threads`, all written in order by this thread as each is ready, the way the book build
// can. Returns milliseconds; `size` gets the archive's size.
double zipWriterTime(const QString& folder, int threads, qint64& size)
{
    const QString root = folder + QStringLiteral("/root");
    QStringList names;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    const QString archive = folder + QStringLiteral("/out/writer.zip");
    QFile::remove(archive);
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::future<ZipEntry>> entries;
    for (const QString& name : names) {
        auto promise = std::make_shared<std::promise<ZipEntry>>();
        entries.push_back(promise->get_future());
        pool.start([promise, name, path = root + u'/' + name] {
            promise->set_value(ZipWriter::compressFile(name, path, 6));
        });
    }
    ZipWriter zip;
    bool ok = zip.open(archive);
    for (auto& entry : entries)
        ok = ok && zip.add(entry.get());
    ok = ok && zip.commit();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok)
        qFatal("ZipWriter failed: %s", qPrintable(zip.errorText()));
    size = QFileInfo(archive).size();
    return ms;
}

// Builds on a worker thread while the event loop runs, as the editor will; progress reaches the
// loop as queued calls, as it will reach the status bar. `stopAt`: the thousandth of the work at
// which Stop is pressed, or -1.
struct Run {
    double ms = 0;
    double gap = 0;
    double stopLatency = -1;
    BuildResult result;
};

Run buildOnWorker(const BookInput& input, int stopAt)
{
    Run run;
    BookStop stop{false};
    std::atomic_bool finished{false};
    QElapsedTimer sinceStop;
    std::thread worker;
    GapMeter meter;
    qint64 shown = 0;
    run.ms = meter.run(
        [&] {
            worker = std::thread([&] {
                run.result = buildBook(input, stop, [&](qint64 done, qint64) {
                    if (stopAt >= 0 && done >= stopAt && !stop.exchange(true))
                        sinceStop.start();
                    QMetaObject::invokeMethod(
                        qApp, [&shown, done] { shown = done; }, Qt::QueuedConnection);
                });
                if (sinceStop.isValid())
                    run.stopLatency = sinceStop.nsecsElapsed() / 1e6;
                finished = true;
            });
        },
        [&] { return finished.load(); });
    worker.join();
    QCoreApplication::processEvents();
    run.gap = meter.longest();
    return run;
}

// `cp -r` of the folder `root` into a fresh folder, in milliseconds.
double copyTime(const QString& root, const QString& into)
{
    QDir(into).removeRecursively();
    QProcess copy;
    QElapsedTimer timer;
    timer.start();
    copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), root, into});
    if (!copy.waitForFinished(600000) || copy.exitCode() != 0)
        qFatal("cp -r failed");
    return timer.nsecsElapsed() / 1e6;
}

// The web book of `input` alone, the EPUB alone and both together, each the median of `runs`,
// beside `cp -r` of the tree plus `parseMs`, the pages' own parse.
void webBookFigures(const char* what, const BookInput& input, const QString& root, int runs,
                    double parseMs)
{
    WebBookDesign design;
    design.title = QStringLiteral("Bench");
    QTemporaryDir copies;
    std::vector<double> copiesMs;
    std::vector<double> webMs;
    std::vector<double> epubMs;
    std::vector<double> bothMs;
    for (int i = 0; i < runs; ++i) {
        BookStop stop{false};
        copiesMs.push_back(copyTime(root, copies.filePath(QStringLiteral("tree"))));
        webMs.push_back(timeMs([&] {
            if (!buildWebBook(input, design, stop).ok())
                qFatal("web book failed");
        }));
        epubMs.push_back(timeMs([&] {
            if (!buildBook(input, stop).ok())
                qFatal("EPUB failed");
        }));
        bothMs.push_back(timeMs([&] {
            if (!publishBook(input, design, BookFormats::Both, stop).last().ok())
                qFatal("both formats failed");
        }));
    }
    const double reference = median(copiesMs) + parseMs;
    out << "Web book of the " << what << ", median of " << runs << " runs:\n";
    out << "  cp -r of the tree             " << median(copiesMs) << " ms, plus the pages' parse "
        << parseMs << " ms\n";
    out << "  buildWebBook                  " << median(webMs) << " ms ("
        << median(webMs) / reference << " x cp -r plus parse; goal at most 1.5)\n";
    out << "  both formats together         " << median(bothMs) << " ms, apart "
        << median(epubMs) + median(webMs) << " ms ("
        << median(bothMs) / (median(epubMs) + median(webMs)) << " x; goal at most 1.0)\n";
    out.flush();
}

} // namespace

// The Python documentation (Debian's python3.11-doc), when installed: the build beside
// `zip -r -6` of the same tree, the link check, and the memory the build takes.
void pythonTree(int runs)
{
    const QString root = QStringLiteral("/usr/share/doc/python3.11/html");
    if (!QFileInfo(root).isDir()) {
        out << "python3.11-doc is not installed: no figures for the Python tree.\n";
        return;
    }
    QTemporaryDir dir;
    const BookInput input = treeBook(root, dir.path());
    std::vector<double> zips;
    std::vector<double> builds;
    std::vector<double> checks;
    std::vector<double> gaps;
    double peak = 0;
    double held = 0;
    BuildResult last;
    for (int i = 0; i < runs; ++i) {
        zips.push_back(zipTime(root, dir.path() + QStringLiteral("/plain.zip")));
        resetPeakMemory();
        const double before = memoryMiB("VmRSS:");
        const Run run = buildOnWorker(input, -1);
        if (!run.result.ok())
            qFatal("build failed: %s", qPrintable(run.result.error));
        peak = std::max(peak, memoryMiB("VmHWM:") - before);
        held = std::max(held, memoryMiB("VmRSS:") - before);
        builds.push_back(run.ms);
        gaps.push_back(run.gap);
        last = run.result;
        BookStop stop{false};
        checks.push_back(timeMs([&] { checkLinks(input, stop); }));
    }
    const double zipMs = median(zips);
    out << "Python documentation, " << input.pages.size() << " pages, " << input.tickedFiles.size()
        << " files, " << QThread::idealThreadCount() << " cores, median of " << runs << " runs:\n";
    out << "  zip -r -6 of the tree        " << zipMs << " ms\n";
    out << "  buildBook                    " << median(builds) << " ms (" << median(builds) / zipMs
        << " x zip; goal at most 1.0)\n";
    out << "  link check                   " << median(checks) << " ms (goal at most 300)\n";
    out << "  longest unserved gap         " << *std::max_element(gaps.begin(), gaps.end())
        << " ms (goal under 100)\n";
    out << "  memory: peak " << peak << " MiB above the start (goal at most 300), " << held
        << " MiB still held after the build\n";
    out.flush();
    webBookFigures("Python documentation", input, root, runs, median(checks));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = setUpRuns(argc, argv);
    pythonTree(runs);
    QTemporaryDir dir;
    out << "Making 1,000 pages and 1,000 pictures...\n";
    out.flush();
    const BookInput input = makeBook(dir.path());

    std::vector<double> zips;
    std::vector<double> builds;
    std::vector<double> checks;
    std::vector<double> gaps;
    std::vector<double> writerAll;
    std::vector<double> writerOne;
    const int cores = QThread::idealThreadCount();
    qint64 writerSize = 0;
    BuildResult last;
    for (int i = 0; i < runs; ++i) {
        zips.push_back(zipTime(dir.path()));
        writerAll.push_back(zipWriterTime(dir.path(), cores, writerSize));
        writerOne.push_back(zipWriterTime(dir.path(), 1, writerSize));
        const Run run = buildOnWorker(input, -1);
        if (!run.result.ok())
            qFatal("build failed: %s", qPrintable(run.result.error));
        builds.push_back(run.ms);
        gaps.push_back(run.gap);
        last = run.result;
        BookStop stop{false};
        checks.push_back(timeMs([&] {
            const LinkCheckResult check = checkLinks(input, stop);
            if (check.pagesChecked != Pages)
                qFatal("link check read %d pages", check.pagesChecked);
        }));
    }
    const Run stopPages = buildOnWorker(input, 200);
    const Run stopWriting = buildOnWorker(input, 700);

    const double zipMs = median(zips);
    const double buildMs = median(builds);
    out << "Book of " << Pages << " pages and " << last.filesWritten - 1
        << " pictures, Medium, median of " << runs << " runs:\n";
    out << "  zip -r -6 of the same files  " << zipMs << " ms, "
        << QFileInfo(dir.path() + QStringLiteral("/out/plain.zip")).size() / 1024 << " KiB\n";
    out << "  ZipWriter, " << cores << " cores             " << median(writerAll) << " ms, "
        << writerSize / 1024 << " KiB (" << median(writerAll) / zipMs << " x zip)\n";
    out << "  ZipWriter, 1 core             " << median(writerOne) << " ms ("
        << median(writerOne) / zipMs << " x zip)\n";
    out << "  buildBook                    " << buildMs << " ms, "
        << QFileInfo(last.bookPath).size() / 1024 << " KiB (" << buildMs / zipMs
        << " x zip; goal at most 2)\n";
    out << "  longest unserved gap         " << *std::max_element(gaps.begin(), gaps.end())
        << " ms (goal under 100)\n";
    out << "  link check                   " << median(checks) << " ms (goal at most 500), "
        << last.check.problems.size() << " problems, " << last.check.externalLinks
        << " external links\n";
    out << "  Stop while converting pages  took effect in " << stopPages.stopLatency
        << " ms (goal under 100)" << (stopPages.result.stopped ? "" : " -- did not stop!") << '\n';
    out << "  Stop while writing the book  took effect in " << stopWriting.stopLatency
        << " ms (goal under 100)" << (stopWriting.result.stopped ? "" : " -- did not stop!")
        << '\n';
    out.flush();
    webBookFigures("generated book", input, input.rootFolder(), runs, median(checks));
    return 0;
}
