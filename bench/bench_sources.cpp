// The root folder scan, the file list and the page list at book scale: a generated tree of
// 100,000 files in 1,000 folders, timed through the editor's own windows on the offscreen
// platform. Prints the figures; never fails on time.
//
// usage: bench_sources [RUNS]
#include "app/Startup.h"
#include "app/main.h"
#include "platform/core/Prompts.h"
#include "platform/ui/QtPlatform.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PagesTab.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Answers nothing and shows nothing: the benchmark's folder always holds pages.
class SilentPrompts : public Prompts {
public:
    void information(const QString&) override {}
    void error(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::No; }
    std::optional<QString> openFile(const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&) override { return {}; }
};

QTextStream out(stdout);

// 1,000 folders of 100 files, an eighth of each kind, names in no particular order.
void makeTree(const QString& root)
{
    static const char* const kinds[] = {"htm", "html", "txt", "shtml", "jpg", "gif", "css", "png"};
    static const char* const words[] = {"intro",    "Chapter", "page",    "notes",    "_index",
                                        "Appendix", "figure",  "summary", "01_start", "glossary"};
    for (int folder = 0; folder < 1000; ++folder) {
        const QString dir = QStringLiteral("%1/part%2/section%3")
                                .arg(root)
                                .arg(folder / 100, 2, 10, QLatin1Char('0'))
                                .arg(folder % 100, 2, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int file = 0; file < 100; ++file) {
            const unsigned hash = (unsigned(folder) * 7919u + unsigned(file) * 104729u) % 99991u;
            QFile f(QStringLiteral("%1/%2_%3.%4")
                        .arg(dir, QLatin1String(words[hash % 10]))
                        .arg(hash)
                        .arg(QLatin1String(kinds[(folder * 100 + file) % 8])));
            f.open(QIODevice::WriteOnly);
        }
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents(); // the change shown
    return timer.nsecsElapsed() / 1e6;
}

std::vector<double> repeat(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(work));
    return times;
}

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

void report(const char* what, const std::vector<double>& times, double goal)
{
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    out << what << ": median " << median(times) << " ms (min " << *low << ", max " << *high;
    if (goal > 0)
        out << "; goal under " << goal << " ms";
    out << ")\n";
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLORA_SPLASH_TICK_MS", "0");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);

    QTemporaryDir tree;
    const QString root = tree.path();
    out << "making 100,000 files in 1,000 folders under " << root << "...\n";
    out.flush();
    makeTree(root);

    const auto findSort = [&root] {
        QProcess shell;
        shell.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("find \"$0\" -type f | sort >/dev/null"), root});
        shell.waitForFinished(-1);
    };
    findSort(); // warm the cache
    const std::vector<double> findTimes = repeat(runs, findSort);

    SilentPrompts prompts;
    QtPlatform desktop(prompts);
    Startup startup(desktop.platform);
    startup.showMainWindow();
    TMainForm& form = startup.mainForm();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    form.setActiveTab(1);
    QCoreApplication::processEvents();
    const long idleKb = statusKb("VmRSS:");

    auto* files = form.findChild<FilesTab*>(QStringLiteral("TabSheet2"));
    auto* pages = form.findChild<PagesTab*>(QStringLiteral("TabSheet3"));
    const std::vector<double> loadTimes = repeat(runs, [&] { files->LoadRootFolder(root); });
    const qsizetype rows = files->fileList().size();
    const qsizetype available = pages->state().available.size();

    int column = 0;
    const std::vector<double> sortTimes =
        repeat(runs, [&] { files->FileListVColumnClick(column++ % 3); });
    const std::vector<double> rebuildTimes = repeat(runs, [&] { files->FileListVClick(); });
    const long peakKb = statusKb("VmHWM:");

    QStringList tenThousand;
    for (int i = 0; i < 10000; ++i)
        tenThousand << QStringLiteral("chapter%1\\page_%2.htm").arg(i % 97).arg(i * 7919 % 10007);
    form.setActiveTab(2);
    std::vector<double> addAllTimes, removeAllTimes;
    for (int i = 0; i < runs; ++i) {
        pages->rebuildAvailable(tenThousand);
        pages->finishScan();
        QCoreApplication::processEvents();
        addAllTimes.push_back(timeMs([&] { pages->AdAllClick(); }));
        removeAllTimes.push_back(timeMs([&] { pages->RemAllClick(); }));
    }

    out << "rows: " << rows << ", available pages: " << available << ", runs: " << runs << "\n";
    report("find ROOT -type f | sort", findTimes, 0);
    report("LoadRootFolder to the list shown", loadTimes, 500);
    out << "LoadRootFolder / find|sort: " << median(loadTimes) / median(findTimes)
        << " (goal: at most 4)\n";
    report("header click re-sorting", sortTimes, 150);
    report("click rebuilding the available list", rebuildTimes, 200);
    report("\"Add All >>\" with 10,000 pages", addAllTimes, 50);
    report("\"<< Remove all\" with 10,000 pages", removeAllTimes, 50);
    out << "memory: idle editor " << idleKb / 1024.0 << " MB, peak holding the rows "
        << peakKb / 1024.0 << " MB, above idle " << (peakKb - idleKb) / 1024.0
        << " MB (goal: at most 60)\n";
    return 0;
}
