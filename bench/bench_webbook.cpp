// The web book in a browser engine (Qt WebEngine, offscreen, from disk), built from the generated
// 1,000-page book and, when installed, Debian's python3.11-doc: the start page shown through the
// reader beside the same page opened on its own, the first search for a word on every page and for
// a word on a few, each in a freshly opened reader that has loaded none of the index yet, and the
// index's size beside the book's visible text. Prints the figures; never fails on time.
//
// usage: bench_webbook [RUNS]
#include "bench/BenchBooks.h"
#include "bench/BenchSupport.h"
#include "book/core/HtmlDocument.h"
#include "book/core/SearchIndex.h"
#include "book/core/WebBook.h"
#include "project/core/ToolbarButtons.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

using namespace bench;

namespace {

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return result;
}

void loadBlank(QWebEnginePage* page)
{
    bool loaded = false;
    const auto connection =
        QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    page->load(QUrl(QStringLiteral("about:blank")));
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
}

// From asking for `url` to `condition` holding in it, in milliseconds.
double timeUntil(QWebEnginePage* page, const QUrl& url, const QString& condition)
{
    loadBlank(page);
    const QString script = QStringLiteral("location.href === '%1' && document.readyState === "
                                          "'complete' && (%2)")
                               .arg(url.toString(QUrl::FullyEncoded), condition);
    QElapsedTimer clock;
    clock.start();
    page->load(url);
    while (!evaluate(page, script).toBool()) {
        if (clock.elapsed() > 60000)
            qFatal("%s did not open", qPrintable(url.toString()));
    }
    return clock.nsecsElapsed() / 1e6;
}

const QString ReaderShowsAPage = QStringLiteral("!!document.getElementById('Browser').dataset."
                                                "address");

// The first search for `word` in a freshly opened reader, as the reader's script times it: from
// Enter in the search field to the results shown.
double firstSearch(QWebEnginePage* page, const QUrl& reader, const QString& word)
{
    timeUntil(page, reader, ReaderShowsAPage);
    evaluate(page, QStringLiteral(R"((function () {
        var field = document.getElementById('SearchText');
        var panel = document.getElementById('SearchResults');
        window.benchShown = 0;
        new MutationObserver(function () {
            if (panel.open && !window.benchShown)
                window.benchShown = performance.now();
        }).observe(panel, { attributes: true });
        field.value = '%1';
        window.benchAsked = performance.now();
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    })())")
                       .arg(word));
    QElapsedTimer clock;
    clock.start();
    while (!evaluate(page, QStringLiteral("window.benchShown")).toDouble()) {
        if (clock.elapsed() > 60000)
            qFatal("the search for %s showed nothing", qPrintable(word));
    }
    if (evaluate(page, QStringLiteral("document.querySelectorAll('#SearchList a').length"))
            .toInt() == 0)
        qFatal("the search for %s found nothing", qPrintable(word));
    return evaluate(page, QStringLiteral("window.benchShown - window.benchAsked")).toDouble();
}

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += it.nextFileInfo().size();
    return bytes;
}

// The words a reader sees on the book's pages, in UTF-8 bytes, and a word of `middlePage`.
std::pair<qint64, QString> bookText(const QString& bookFolder, const QString& middlePage)
{
    qint64 bytes = 0;
    QString word;
    QDirIterator it(bookFolder, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString text = visibleText(HtmlDocument::parse(file.readAll(), nullptr));
        bytes += text.toUtf8().size();
        if (path.endsWith(middlePage)) {
            const QStringList words =
                text.split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts)
                    .filter(QRegularExpression(QStringLiteral("^[a-z0-9]{4,}$")));
            word = words.value(words.size() / 2);
        }
    }
    return {bytes, word};
}

// The figures of the web book `book` in `view`: `startPage` on its own and through the reader,
// the first search for `commonWord` and for a word from the middle of `middlePage`, and the index's
// size.
void browserFigures(const char* what, QWebEngineView& view, const WebBookResult& book,
                    const QString& startPage, const QString& commonWord, const QString& middlePage,
                    int runs)
{
    QWebEnginePage* page = view.page();
    const QUrl reader = QUrl::fromLocalFile(book.bookPath + QStringLiteral("/index.html"));
    const QUrl alone = QUrl::fromLocalFile(book.bookPath + QStringLiteral("/book/") + startPage);
    // The first load of each starts the engine and fills its caches.
    timeUntil(page, alone, QStringLiteral("true"));
    timeUntil(page, reader, ReaderShowsAPage);
    std::vector<double> aloneMs;
    std::vector<double> readerMs;
    for (int i = 0; i < runs; ++i) {
        aloneMs.push_back(timeUntil(page, alone, QStringLiteral("true")));
        readerMs.push_back(timeUntil(page, reader, ReaderShowsAPage));
    }
    const auto [textBytes, rareWord] =
        bookText(book.bookPath + QStringLiteral("/book"), middlePage);
    std::vector<double> common;
    std::vector<double> rare;
    for (int i = 0; i < runs; ++i) {
        common.push_back(firstSearch(page, reader, commonWord));
        rare.push_back(firstSearch(page, reader, rareWord));
    }
    const qint64 indexBytes = folderBytes(book.bookPath + QStringLiteral("/reader/search"));

    out << "Web book of the " << what << " in Qt WebEngine, median of " << runs << " runs:\n";
    out << "  start page on its own         " << median(aloneMs) << " ms\n";
    out << "  start page through the reader " << median(readerMs) << " ms ("
        << median(readerMs) / median(aloneMs) << " x; goal at most 1.25)\n";
    out << "  first search for \"" << commonWord << "\": " << median(common) << " ms, for \""
        << rareWord << "\": " << median(rare) << " ms (goal at most 100)\n";
    out << "  index                         " << indexBytes / 1024 << " KiB, "
        << 100.0 * double(indexBytes) / double(textBytes) << " % of the pages' text ("
        << textBytes / 1024 << " KiB; goal at most 30 %)\n";
    out.flush();
}

WebBookDesign benchDesign()
{
    WebBookDesign design;
    design.title = QStringLiteral("Bench");
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        design.buttonShown[size_t(i)] = true;
        design.captions[size_t(i)] = QString::fromLatin1(ToolbarButtons[size_t(i)].defaultCaption);
    }
    return design;
}

WebBookResult built(const BookInput& input)
{
    BookStop stop{false};
    const WebBookResult book = buildWebBook(input, benchDesign(), stop);
    if (!book.ok())
        qFatal("web book failed: %s", qPrintable(book.error));
    return book;
}

} // namespace

int main(int argc, char* argv[])
{
    setUpEnvironment();
    // Chromium refuses to start its sandbox for root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const int runs = setUpRuns(argc, argv);
    QWebEngineView view;
    view.resize(800, 600);
    view.show();

    out << "Making 1,000 pages and 1,000 pictures...\n";
    out.flush();
    QTemporaryDir dir;
    const WebBookResult generated = built(makeBook(dir.path()));
    browserFigures("generated book", view, generated, QStringLiteral("chapter00/page0000.htm"),
                   QStringLiteral("bold"), QStringLiteral("page0500.htm"), runs);

    const QString python = QStringLiteral("/usr/share/doc/python3.11/html");
    if (!QFileInfo(python).isDir()) {
        out << "python3.11-doc is not installed: no figures for the Python tree.\n";
        return 0;
    }
    QTemporaryDir pythonDir;
    const WebBookResult tree = built(treeBook(python, pythonDir.path()));
    browserFigures("Python documentation", view, tree, QStringLiteral("index.html"),
                   QStringLiteral("python"), QStringLiteral("library/os.html"), runs);
    return 0;
}
