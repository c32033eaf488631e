// The root folder scan, the file list and the page list at book scale: generated trees of
// 100,000 files in 1,000 folders, 100,000 empty folders and 200,000 files in one folder, timed
// through the editor's own windows on the offscreen platform, with the longest time the window's
// event loop went unserved during each. Prints the figures; never fails on time.
//
// usage: bench_sources [RUNS]
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "bench/BenchEditor.h"
#include "bench/BenchSupport.h"
#include "platform/core/Prompts.h"
#include "platform/ui/QtPlatform.h"
#include "sources/core/PageListEditor.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PagesTab.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace bench;

// 1,000 folders of 100 files, an eighth of each kind, names in no particular order.
void makeTree(const QString& root)
{
    // Each name takes its kind from (folder × 100 + file) % 8, a counter that runs once through 0
    // to 99,999, so each of the eight kinds gets exactly 12,500 files.
    static const char* const kinds[] = {"htm", "html", "txt", "shtml", "jpg", "gif", "css", "png"};
    // Chosen by hash % 10; the mixed case and the leading "_" and digit keep the names from
    // arriving in sorted order.
    static const char* const words[] = {"intro",    "Chapter", "page",    "notes",    "_index",
                                        "Appendix", "figure",  "summary", "01_start", "glossary"};
    for (int folder = 0; folder < 1000; ++folder) {
        // Two zero-padded digits for each level: folder 357 gives part03/section57.
        const QString dir = QStringLiteral("%1/part%2/section%3")
                                .arg(root)
                                .arg(folder / 100, 2, 10, QLatin1Char('0'))
                                .arg(folder % 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int file = 0; file < 100; ++file) {
            // Folder 1, file 2: (7,919 + 209,458) % 99,991 = 17,395, so word 5 and kind (100 + 2)
            // % 8 = 6, giving "Appendix_17395.css".
            const unsigned hash = (unsigned(folder) * 7919u + unsigned(file) * 104729u) % 99991u;
            QFile f(QStringLiteral("%1/%2_%3.%4")
                        .arg(dir, QLatin1String(words[hash % 10]))
                        .arg(hash)
                        .arg(QLatin1String(kinds[(folder * 100 + file) % 8])));
            // Opening for writing creates the empty file, and the QFile closes it when it goes out
            // of scope; a failed open is not checked.
            f.open(QIODevice::WriteOnly);
        }
    }
}

// 100,000 empty folders, a thousand in each of a hundred.
void makeEmptyFolders(const QString& root)
{
    // mkpath also creates the missing parents, then each group gets its thousand folders f0 to
    // f999 through plain mkdir.
    for (int group = 0; group < 100; ++group) {
        const QString parent = QStringLiteral("%1/group%2").arg(root).arg(group);
        QDir().mkpath(parent);
        for (int folder = 0; folder < 1000; ++folder)
            QDir().mkdir(QStringLiteral("%1/f%2").arg(parent).arg(folder));
    }
}

// 200,000 pages side by side.
void makeFlatFolder(const QString& root)
{
    for (int file = 0; file < 200000; ++file) {
        // The product stays below 2^31 (199,999 × 7,919 is about 1.58 billion), so the int does
        // not overflow; the numbers come scrambled, e.g. file 26 gives 205,894 % 200,003 = 5,891,
        // page5891.htm.
        QFile f(QStringLiteral("%1/page%2.htm").arg(root).arg((file * 7919) % 200003));
        f.open(QIODevice::WriteOnly);
    }
}

// Returns the first number after `field` in the process's status file, in kB, or 0 when the field
// is absent; "VmRSS:\t 51234 kB" gives 51234.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    setUpEnvironment();
    QApplication app(argc, argv);
    const int runs = setUpRuns(argc, argv);

    QTemporaryDir tree;
    const QString root = tree.path();
    out << "making 100,000 files in 1,000 folders under " << root << "...\n";
    out.flush();
    makeTree(root);

    // The root goes in as the shell's $0 rather than inside the command string, so spaces or
    // quotes in the path are not parsed by the shell.
    const auto findSort = [&root] {
        QProcess shell;
        shell.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("find \"$0\" -type f | sort >/dev/null"), root});
        shell.waitForFinished(-1);
    };
    // This first run only fills the file cache and is not counted.
    findSort(); // warm the cache
    const std::vector<double> findTimes = repeat(runs, findSort);

    BenchEditor editor;
    MainWindow& form = editor.form;
    // Read after the editor is built and before any scan, as the baseline the peak is compared
    // against.
    const long idleKb = statusKb("VmRSS:");

    auto* files = form.findChild<FilesTab*>(QStringLiteral("TabSheet2"));
    auto* pages = form.findChild<PagesTab*>(QStringLiteral("TabSheet3"));
    GapMeter meter;
    // Scans and rebuilds carry on after the call that starts them returns, so a run is timed until
    // the window stops reporting busy.
    const auto idle = [&form] {
        return !form.isBusy();
    };
    // A case run `runs` times through the event loop: its times and its longest gap.
    struct Case {
        std::vector<double> times;
        double gap = 0;
    };
    // Each run's time comes from the meter, and the case keeps the largest unserved gap seen over
    // all runs.
    const auto measure = [&](const std::function<void()>& start) {
        Case result;
        for (int i = 0; i < runs; ++i) {
            result.times.push_back(meter.run(start, idle));
            result.gap = std::max(result.gap, meter.longest());
        }
        return result;
    };

    const Case load = measure([&] { files->loadRootFolder(root); });
    // Counted after the last load run, so these are the rows and available pages of one full scan.
    const qsizetype rows = files->fileList().size();
    const qsizetype available = pages->state().available.size();

    int column = 0;
    // Cycles the first three columns so each run sorts by a column different from the run before:
    // with 5 runs, 0, 1, 2, 0, 1.
    const Case sort = measure([&] { files->sortByColumn(column++ % 3); });
    const Case rebuild = measure([&] { files->rebuildAvailableList(); });
    // The high-water mark of resident memory so far, taken while the 100,000 rows are held and
    // before the later trees are made.
    const long peakKb = statusKb("VmHWM:");

    // Reload once the author has put every page in the book and picked its start page, and a few
    // of the pages' files have gone since: the work kept, the gone pages dropped.
    form.setActiveTab(2);
    pages->addAll();
    pages->chooseStartPage(0);
    QStringList goners;
    // Collected before any run so that each reload removes files still present; "*.htm" does not
    // match ".html" names, and at most 10 per run are gathered.
    for (QDirIterator it(root, {QStringLiteral("*.htm")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext() && goners.size() < 10 * runs;)
        goners << it.next();
    int gone = 0;
    // Each run deletes the next ten collected files before reloading, so every reload finds fresh
    // losses; if fewer were found, later runs delete fewer or none.
    const Case reload = measure([&] {
        for (int i = 0; i < 10 && gone < goners.size(); ++i)
            QFile::remove(goners.at(gone++));
        files->reloadRootFolder();
    });
    const qsizetype pagesAfterReload = pages->state().pages.size();

    QStringList tenThousand;
    // 97 chapter folders and page numbers scrambled by i × 7,919 % 10,007, which stays well within
    // int.
    for (int i = 0; i < 10000; ++i)
        tenThousand << QStringLiteral("chapter%1\\page_%2.htm").arg(i % 97).arg(i * 7919 % 10007);
    sortPageNames(tenThousand);
    form.setActiveTab(2);
    std::vector<double> addAllTimes, removeAllTimes;
    for (int i = 0; i < runs; ++i) {
        // Each run refills the available list and lets queued events run, so the timed add does
        // not also pay for that pending work.
        pages->rebuildAvailable(tenThousand);
        pages->finishScan();
        QCoreApplication::processEvents();
        // Timed directly rather than through the meter, so no unserved gap is recorded for these
        // two.
        addAllTimes.push_back(timeMs([&] { pages->addAll(); }));
        removeAllTimes.push_back(timeMs([&] { pages->removeAll(); }));
    }

    // The cases where the window must never freeze.
    // A book of 50,000 pages in an order of the author's, not the sorted one.
    ProjectSettings book;
    // The 50,000 names stay in the order of i, not sorted, so removal has to handle an order of
    // the author's.
    for (int i = 0; i < 50000; ++i)
        book.pageList << QStringLiteral("part%1\\Page_%2.htm").arg(i % 311).arg(i * 7919 % 50021);
    Case removeAll;
    for (int i = 0; i < runs; ++i) {
        pages->apply(book);
        QCoreApplication::processEvents();
        // The predicate is always true, so the run ends when removeAll returns, while the meter
        // still records the longest gap during it.
        removeAll.times.push_back(meter.run([&] { pages->removeAll(); }, [] { return true; }));
        removeAll.gap = std::max(removeAll.gap, meter.longest());
    }
    // Back to the files tab before the remaining scans.
    form.setActiveTab(1);

    QTemporaryDir emptyTree;
    out << "making 100,000 empty folders...\n";
    out.flush();
    makeEmptyFolders(emptyTree.path());
    const Case empty = measure([&] { files->loadRootFolder(emptyTree.path()); });

    QTemporaryDir flatTree;
    out << "making 200,000 files in one folder...\n";
    out.flush();
    makeFlatFolder(flatTree.path());
    const Case flat = measure([&] { files->loadRootFolder(flatTree.path()); });
    const qsizetype flatRows = files->fileList().size();
    // One click's rebuild of the available list with the 200,000 rows just loaded.
    const Case flatClick = measure([&] { files->rebuildAvailableList(); });

    out << "rows: " << rows << ", available pages: " << available << ", runs: " << runs << "\n";
    report("find ROOT -type f | sort", findTimes, 0);
    report("loadRootFolder to the list shown, ticked and offered", load.times, 500);
    out << "loadRootFolder / find|sort: " << median(load.times) / median(findTimes)
        << " (goal: at most 1.5)\n";
    report("header click re-sorting", sort.times, 150);
    report("click rebuilding the available list", rebuild.times, 200);
    report("Reload keeping a book of every page, 10 files gone", reload.times, 0);
    out << "(" << pagesAfterReload << " pages kept)\n";
    report("\"Add All >>\" with 10,000 pages", addAllTimes, 50);
    report("\"<< Remove all\" with 10,000 pages", removeAllTimes, 50);
    report("\"<< Remove all\" with 50,000 pages", removeAll.times, 0);
    report("scan of 100,000 empty folders", empty.times, 0);
    report("scan of 200,000 files in one folder", flat.times, 0);
    out << "(" << flatRows << " rows)\n";
    report("click in the file list with 200,000 rows", flatClick.times, 0);
    out << "longest time the event loop went unserved (goal: at most 100 ms each):\n";
    const std::pair<const char*, double> gaps[] = {
        {"scan of 100,000 files in 1,000 folders", load.gap},
        {"scan of 100,000 empty folders", empty.gap},
        {"scan of 200,000 files in one folder", flat.gap},
        {"click in the file list with 200,000 rows", flatClick.gap},
        {"\"<< Remove all\" with 50,000 pages", removeAll.gap},
        {"header click with 100,000 rows", sort.gap},
        {"click in the file list with 100,000 rows", rebuild.gap},
        {"Reload keeping a book of every page", reload.gap},
    };
    for (const auto& [what, gap] : gaps)
        out << "  " << what << ": " << gap << " ms\n";
    // The /proc figures are in kB, so dividing by 1,024 gives MB.
    out << "memory: idle editor " << idleKb / 1024.0 << " MB, peak holding the rows "
        << peakKb / 1024.0 << " MB, above idle " << (peakKb - idleKb) / 1024.0
        << " MB (goal: at most 40)\n";
    return 0;
}
