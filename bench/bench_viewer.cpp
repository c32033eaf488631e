// Times Test against a bare QWebEngineView loading the same pages, each in fresh processes:
// the cold first preview (after the editor, idle a while, has started the engine, as it does once
// its window is up), a warm second one, Forward in sequence mode, the longest the editor's events
// waited while it started the engine and during the first Test, and the editor's memory after ten
// previews. Then, with the start page beside 100,000 files, the longest wait of the editor's
// events while Test opens and when the page is saved by a rename, as gedit and vim save.
// Run: bench_viewer [runs] [crowded], "crowded" for that last case alone.
#include "bench/BenchEditor.h"
#include "platform/core/WebView.h"
#include "project/core/ProjectSettings.h"
#include "viewer/ui/ReaderWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

using namespace bench;

namespace {

// A short page with a picture, a style sheet and a few paragraphs, like a book's chapter.
void writeBook(const QString& root)
{
    QFile style(root + QStringLiteral("/book.css"));
    style.open(QIODevice::WriteOnly);
    style.write("body { font-family: serif; margin: 2em; } img { float: right; }\n");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    picture.save(root + QStringLiteral("/picture.png"));
    for (int page = 0; page < 3; ++page) {
        QFile file(root + QStringLiteral("/page%1.htm").arg(page));
        file.open(QIODevice::WriteOnly);
        QByteArray html = "<html><head><title>Chapter " + QByteArray::number(page) +
                          "</title><link rel=stylesheet href=book.css></head><body>"
                          "<h1>Chapter</h1><img src=picture.png>";
        for (int p = 0; p < 40; ++p)
            html += "<p>It was a bright cold day in April, and the clocks were striking.</p>";
        file.write(html + "</body></html>\n");
    }
}

QString pagePath(const QString& root, int page)
{
    return root + QStringLiteral("/page%1.htm").arg(page);
}

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

ReaderWindow* shownViewer()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<ReaderWindow*>(window); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

// One Test through the editor's button: the time from the click to the start page loaded, and,
// when asked, the time from a click on Forward to the next page loaded.
struct TestRun {
    double open = 0;
    double forward = 0;
};

TestRun runTest(MainWindow& form, bool stepForward)
{
    TestRun run;
    int loads = 0;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ReaderWindow* viewer = shownViewer();
        if (!viewer)
            return;
        poll.stop();
        QObject::connect(&viewer->webView(), &WebView::progressChanged, viewer,
                         [&, viewer](int progress) {
                             if (progress != -1)
                                 return;
                             ++loads;
                             if (loads == 1) {
                                 run.open = clock.nsecsElapsed() / 1e6;
                                 if (stepForward) {
                                     clock.restart();
                                     viewer->button(ToolbarButton::Forward)->click();
                                     return;
                                 }
                             } else if (loads == 2) {
                                 run.forward = clock.nsecsElapsed() / 1e6;
                             }
                             QTimer::singleShot(0, viewer, [viewer] { viewer->close(); });
                         });
    });
    poll.start();
    clock.start();
    form.findChild<QPushButton*>(QStringLiteral("TestBut"))->click();
    return run;
}

// Shows the three pages' book in the editor, then lets the author read it a while before Test:
// the editor starts its engine then, as the program does once its window is up, and holds up
// the events for that long. Returns the longest wait of the events in that while.
double openThreePageBook(BenchEditor& editor, const QString& root, bool browserNavigation)
{
    ProjectSettings settings =
        ProjectSettings::defaults(QDir::tempPath(), QStringLiteral("hello"), QStringLiteral("bye"));
    settings.pages.rootFolder = root;
    settings.pageList = {QStringLiteral("page0.htm"), QStringLiteral("page1.htm"),
                         QStringLiteral("page2.htm")};
    settings.availablePages = settings.pageList;
    settings.pages.startPageIndex = 0;
    settings.pages.startPageKey = settings.pageList.first();
    settings.general.browserNavigation = browserNavigation;
    editor.form.showProject(settings);
    settle();
    GapMeter warming;
    QElapsedTimer reading;
    reading.start();
    warming.run([&] { editor.engine.warmUpLater(0); }, [&] { return reading.elapsed() > 2000; });
    return warming.longest();
}

int editorProcess(const QString& root)
{
    BenchEditor editor;
    const double warmGap = openThreePageBook(editor, root, false);

    // The longest the editor's events waited while the first Test opened its window and page.
    GapMeter meter;
    TestRun cold;
    meter.run([&] { cold = runTest(editor.form, true); }, [] { return true; });
    settle();
    const double firstClose = rssMb();
    const TestRun warm = runTest(editor.form, false);
    for (int i = 2; i < 10; ++i)
        runTest(editor.form, false);
    settle();
    out << "cold " << cold.open << "\ngap " << meter.longest() << "\nwarmgap " << warmGap
        << "\nforward " << cold.forward << "\nwarm " << warm.open << "\nrss1 " << firstClose
        << "\nrss10 " << rssMb() << '\n';
    return 0;
}

// A folder of a book whose pages sit beside a great many other files, as in a documentation
// tree dumped flat.
constexpr int CrowdCount = 100000;

void writeCrowd(const QString& root)
{
    for (int i = 0; i < CrowdCount; ++i) {
        QFile file(root + QStringLiteral("/beside%1.htm").arg(i, 6, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
    }
}

// Saves the page as gedit does: a new file written beside it and renamed over it.
void saveByRename(const QString& path)
{
    const QString written = QFileInfo(path).path() + QStringLiteral("/.goutputstream-QL42");
    QFile file(written);
    file.open(QIODevice::WriteOnly);
    file.write("<html><head><title>Chapter 0</title></head><body><p>Saved again.</p></body>"
               "</html>\n");
    file.close();
    ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData());
}

// Test opened on the start page of a crowded folder: the longest wait of the events from the
// click until two seconds after the page has loaded (what the editor does for the page's files
// on the side has ended by then), and from the page saved by a rename until it has reloaded.
int crowdedProcess(const QString& root)
{
    BenchEditor editor;
    openThreePageBook(editor, root,
                      ProjectSettings::defaults({}, {}, {}).general.browserNavigation);

    GapMeter opening;
    GapMeter saving;
    double openGap = -1;
    double saveGap = -1;
    int loads = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ReaderWindow* viewer = shownViewer();
        if (!viewer)
            return;
        poll.stop();
        // A reload that never comes ends the run without its figure.
        QTimer::singleShot(60000, viewer, [viewer] { viewer->close(); });
        QObject::connect(&viewer->webView(), &WebView::progressChanged, viewer,
                         [&, viewer](int progress) {
                             if (progress != -1)
                                 return;
                             if (++loads == 1) {
                                 QTimer::singleShot(2000, viewer, [&, root] {
                                     openGap = opening.end();
                                     saving.begin();
                                     saveByRename(pagePath(root, 0));
                                 });
                             } else if (loads == 2) {
                                 saveGap = saving.end();
                                 QTimer::singleShot(0, viewer, [viewer] { viewer->close(); });
                             }
                         });
    });
    poll.start();
    opening.begin();
    editor.form.findChild<QPushButton*>(QStringLiteral("TestBut"))->click();
    settle();
    out << "opengap " << openGap << "\nsavegap " << saveGap << '\n';
    return 0;
}

// A bare view from its creation to the page loaded.
double bareLoad(std::unique_ptr<QWebEngineView>& view, const QString& path, bool create)
{
    QElapsedTimer clock;
    clock.start();
    if (create) {
        view = std::make_unique<QWebEngineView>();
        view->resize(800, 600);
        view->show();
    }
    bool loaded = false;
    const auto connection =
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [&loaded] { loaded = true; });
    view->load(QUrl::fromLocalFile(path));
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return clock.nsecsElapsed() / 1e6;
}

int bareProcess(const QString& root)
{
    std::unique_ptr<QWebEngineView> view;
    const double cold = bareLoad(view, pagePath(root, 0), true);
    const double forward = bareLoad(view, pagePath(root, 1), false);
    view.reset();
    settle();
    const double warm = bareLoad(view, pagePath(root, 0), true);
    out << "cold " << cold << "\nforward " << forward << "\nwarm " << warm << '\n';
    return 0;
}

QMap<QString, double> runChild(const QString& mode, const QString& root)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, root});
    child.waitForFinished(180000);
    QMap<QString, double> figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    return figures;
}

// The editor's Test beside a bare view of the same pages, and the editor's memory.
int compareWithBareView(int runs, const QString& book)
{
    QMap<QString, std::vector<double>> editor;
    QMap<QString, std::vector<double>> bare;
    for (int i = 0; i < runs; ++i) {
        const QMap<QString, double> e = runChild(QStringLiteral("editor"), book);
        const QMap<QString, double> b = runChild(QStringLiteral("bare"), book);
        for (auto it = e.begin(); it != e.end(); ++it)
            editor[it.key()].push_back(it.value());
        for (auto it = b.begin(); it != b.end(); ++it)
            bare[it.key()].push_back(it.value());
    }
    if (editor.value(QStringLiteral("cold")).empty() ||
        bare.value(QStringLiteral("cold")).empty()) {
        out << "a child process gave no figures\n";
        return 1;
    }
    const struct {
        const char* key;
        const char* what;
        double goal;
    } cases[] = {
        {"cold", "Cold: first Test to start page loaded", 1.25},
        {"warm", "Warm: second Test in the same process", 1.1},
        {"forward", "Forward in sequence mode to the next page loaded", 1.1},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const double e = median(editor[key]);
        const double b = median(bare[key]);
        out << c.what << ": editor median " << e << " ms, bare view median " << b << " ms, ratio ";
        out.setRealNumberPrecision(2);
        out << e / b << " (goal at most " << c.goal << ")\n";
        out.setRealNumberPrecision(1);
    }
    out << "Longest wait of the editor's events (medians): in the first Test "
        << median(editor[QStringLiteral("gap")]) << " ms, while it starts the engine beforehand "
        << median(editor[QStringLiteral("warmgap")]) << " ms\n";
    const double first = median(editor[QStringLiteral("rss1")]);
    const double tenth = median(editor[QStringLiteral("rss10")]);
    out << "Memory: RSS after the first close " << first << " MB, after the tenth " << tenth
        << " MB, growth " << tenth - first << " MB (goal within 10 MB)\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    setUpEnvironment();
    const auto childMode = [&](const char* mode) {
        return argc == 3 && qstrcmp(argv[1], mode) == 0;
    };
    if (childMode("editor") || childMode("bare") || childMode("crowded")) {
        // The bare view runs as the editor's does: Chromium refuses its sandbox only to root.
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QApplication app(argc, argv);
        setUpRuns(1, argv);
        const QString root = QString::fromLocal8Bit(argv[2]);
        if (childMode("crowded"))
            return crowdedProcess(root);
        return childMode("editor") ? editorProcess(root) : bareProcess(root);
    }
    QCoreApplication app(argc, argv);
    const int runs = setUpRuns(argc, argv);
    QTemporaryDir dir;
    writeBook(dir.path());
    const bool crowdedOnly = argc > 2 && qstrcmp(argv[2], "crowded") == 0;
    if (!crowdedOnly && compareWithBareView(runs, dir.path()) != 0)
        return 1;

    QTemporaryDir crowded;
    writeBook(crowded.path());
    writeCrowd(crowded.path());
    std::vector<double> openGaps;
    std::vector<double> saveGaps;
    for (int i = 0; i < runs; ++i) {
        const QMap<QString, double> c = runChild(QStringLiteral("crowded"), crowded.path());
        openGaps.push_back(c.value(QStringLiteral("opengap"), -1));
        saveGaps.push_back(c.value(QStringLiteral("savegap"), -1));
    }
    out << "Start page beside " << CrowdCount
        << " files, longest wait of the editor's events (medians; goal under 100 ms): while Test "
           "opens "
        << median(openGaps) << " ms, at a save by rename " << median(saveGaps)
        << " ms (-1: no reload)\n";
    return 0;
}
