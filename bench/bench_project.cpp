// Saving and opening a project at book scale: 100,000 file rows, 50,000 pages and 50,000
// available entries, through the editor's own window on the offscreen platform, with the longest
// time the window's event loop went unserved during each; and the reading of the same file into
// an IniDocument beside QSettings. Prints the figures; never fails on time.
//
// usage: bench_project [RUNS]
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "bench/BenchEditor.h"
#include "bench/BenchSupport.h"
#include "platform/ui/QtPlatform.h"
#include "project/core/IniDocument.h"
#include "sources/core/ProjectFileIO.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PagesTab.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace bench;

namespace {

// Rows of pages in 1,000 folders, every row ticked: the first half are in the book, the other half
// wait in the available list.
ProjectSettings bigProject()
{
    ProjectSettings s = ProjectSettings::defaults(QStringLiteral("/tmp"), QStringLiteral("Hello"),
                                                  QStringLiteral("Bye"));
    s.pages.rootFolder = QStringLiteral("/books/big");
    QStringList pages;
    for (int i = 0; i < 100000; ++i) {
        const QString name = QStringLiteral("chapter%1\\page%2.%3")
                                 .arg(i / 100, 4, 10, QLatin1Char('0'))
                                 .arg(i, 6, 10, QLatin1Char('0'))
                                 .arg(i % 3 == 0 ? QStringLiteral("txt") : QStringLiteral("htm"));
        s.foundFiles << name;
        s.tickedRows << i;
        pages << name;
    }
    s.pageList = pages.mid(0, 50000);
    s.availablePages = pages.mid(50000);
    s.pages.startPageIndex = 0;
    s.pages.startPageKey = s.pageList.first().toUpper();
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    setUpEnvironment();
    QApplication app(argc, argv);
    const int runs = setUpRuns(argc, argv);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.qlp"));
    const QString copy = dir.filePath(QStringLiteral("saved.qlp"));
    const QString error = saveProject(bigProject(), file);
    if (!error.isEmpty()) {
        out << error << '\n';
        return 1;
    }
    out << "project file of " << QFileInfo(file).size() / 1024 << " KB: 100,000 rows, 50,000 "
        << "pages, 50,000 available\n";

    BenchEditor editor;
    MainWindow& form = editor.form;
    ProjectCommands& project = form.projectCommands();

    GapMeter meter;
    const auto always = [] {
        return true;
    };
    // Saving and opening go on in a continuation; the command has ended when the window is free.
    const auto free = [&form] {
        return !form.isBusy();
    };
    std::vector<double> opens, saves, resets;
    double openGap = 0;
    double saveGap = 0;
    double resetGap = 0;
    for (int i = 0; i < runs; ++i) {
        resets.push_back(meter.run([&project] { project.resetProject(); }, always));
        resetGap = std::max(resetGap, meter.longest());
        opens.push_back(meter.run([&project, &file] { project.loadProjectFile(file); }, free));
        openGap = std::max(openGap, meter.longest());
        saves.push_back(meter.run([&project, &copy] { project.saveProjectFile(copy); }, free));
        saveGap = std::max(saveGap, meter.longest());
    }
    // A key typed into the title of the opened project, and then taken back: the caption marks
    // the change, and drops the mark, once the editor has compared the project with its file a
    // moment after the last key. The time includes that moment; the gap is the comparison's.
    auto* title = form.findChild<QLineEdit*>(QStringLiteral("CaptionEdit"));
    const auto type = [title](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(title, &press);
    };
    std::vector<double> marks;
    double markGap = 0;
    for (int i = 0; i < runs; ++i) {
        marks.push_back(meter.run([&type] { type(Qt::Key_X, QStringLiteral("x")); },
                                  [&form] { return form.windowTitle().contains(u'*'); }));
        markGap = std::max(markGap, meter.longest());
        meter.run([&type] { type(Qt::Key_Backspace, {}); },
                  [&form] { return !form.windowTitle().contains(u'*'); });
        markGap = std::max(markGap, meter.longest());
    }
    const std::vector<double> checks = repeat(runs, [&project] { project.hasUnsavedChanges(); });

    const auto* files = form.findChild<FilesTab*>(QStringLiteral("TabSheet2"));
    const auto* pages = form.findChild<PagesTab*>(QStringLiteral("TabSheet3"));
    out << "opened: " << files->fileList().size() << " rows, " << pages->state().pages.size()
        << " pages, " << pages->state().available.size() << " available\n";

    const std::vector<double> iniReads =
        repeat(runs, [&file] { IniDocument::open(file, nullptr); });
    // QSettings keeps each file it has read; a fresh copy for every run makes it read again.
    QStringList copies;
    for (int i = 0; i < runs; ++i) {
        copies << dir.filePath(QStringLiteral("copy%1.qlp").arg(i));
        QFile::copy(file, copies.last());
    }
    const std::vector<double> qsettingsReads = repeat(runs, [&copies] {
        // It splits the file into sections at once and reads their keys when asked; asking for
        // every key makes it read the whole file, as the document does.
        const QSettings settings(copies.takeFirst(), QSettings::IniFormat);
        settings.allKeys();
    });

    report("loadProjectFile, lists shown", opens, 300);
    out << "  longest unserved gap " << openGap << " ms (goal under 100)\n";
    report("saveProjectFile", saves, 300);
    out << "  longest unserved gap " << saveGap << " ms (goal under 100)\n";
    report("a key typed, to the caption's mark", marks, 0);
    out << "  longest unserved gap " << markGap << " ms (goal under 100)\n";
    report("the comparison with the file alone", checks, 0);
    report("resetProject before an open", resets, 0);
    out << "  longest unserved gap " << resetGap << " ms (goal under 100)\n";
    report("file into an IniDocument", iniReads, 0);
    report("file into QSettings (IniFormat)", qsettingsReads, 0);
    out << "IniDocument / QSettings: " << median(iniReads) / median(qsettingsReads)
        << " (goal at most 0.5)\n";
    return 0;
}
