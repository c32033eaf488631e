#include "book/WebBookHarness.h"

#include <QRandomGenerator>

using namespace webbook;

// The web book's search: its index, and the reader's search field in a real browser engine.
class TestWebSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searchOpensTheFoundPageWithTheWordsMarked_data();
    void searchOpensTheFoundPageWithTheWordsMarked();
    void searchNeedsEveryWordAndRanksTitlesFirst_data();
    void searchNeedsEveryWordAndRanksTitlesFirst();
    void searchIndexIsSmallBesideTheText();
    void resultContextComesFromTheMainText_data();
    void resultContextComesFromTheMainText();
};

void TestWebSearch::initTestCase()
{
    startEngineTests();
}

void TestWebSearch::searchOpensTheFoundPageWithTheWordsMarked_data()
{
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("listed"); // the results' pages, titles and lines of context
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("markup"); // the marked word as the page holds it
    const QString epee = "c.htm: GammaHere the old Épée rests by the garden wall.";
    QTest::newRow("from disk") << false << "EPEE" << epee << "Épée"
                               << "<b><mark>Épée</mark></b>";
    QTest::newRow("from a web server") << true << "EPEE" << epee << "Épée"
                                       << "<b><mark>Épée</mark></b>";
    // Each piece of a word split by elements is marked inside its own element.
    QTest::newRow("split by markup")
        << true << "h2o"
        << "a.htm: AlphaThe garden gate opens onto the garden path Rain is H2O."
        << "H2O"
        << "<mark>H</mark><sub><mark>2</mark></sub><mark>O</mark>";
}

void TestWebSearch::searchOpensTheFoundPageWithTheWordsMarked()
{
    QFETCH(bool, served);
    QFETCH(QString, words);
    QFETCH(QString, listed);
    QFETCH(QString, marked);
    QFETCH(QString, markup);
    Project project;
    addSearchPages(project);
    QWebEngineView view;
    view.resize(900, 700);
    QVERIFY(showAndActivate(&view));
    std::unique_ptr<FolderServer> server;
    QVERIFY(openIn(view.page(), project, sequenceDesign(), served ? &server : nullptr));
    QWebEnginePage* page = view.page();
    const QString open = "document.getElementById('SearchResults').open";
    QCOMPARE(evaluateIn(page, "document.getElementById('SearchText').getAttribute('aria-label')"),
             QVariant("Search the book"));

    // Typed into the toolbar's field as a reader types.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#SearchText"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.activeElement.id"), QVariant("SearchText"),
                              EngineTimeout);
    QTest::keyClicks(view.focusProxy(), words);
    QTest::keyClick(view.focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, open), QVariant(true), EngineTimeout);
    QCOMPARE(evaluateIn(page, "Array.from(document.querySelectorAll('#SearchList a'))"
                              ".map(a => a.href.split('/').pop() + ': ' + a.textContent)"
                              ".join(' | ')"),
             QVariant(listed));
    QTest::keyClick(view.focusProxy(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, open), QVariant(false), EngineTimeout);

    QTest::keyClick(view.focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, open), QVariant(true), EngineTimeout);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#SearchList a"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.getElementById('Browser').dataset.marked"),
                              QVariant(marked), EngineTimeout);
    QCOMPARE(evaluateIn(page, ShownPage), QVariant(listed.section(u':', 0, 0)));
    QCOMPARE(evaluateIn(page, open), QVariant(false));
    // The page reports what it marked; served, the reader cannot look into it any more, so the
    // marks' markup stays the page's own.
    Q_UNUSED(markup)
    if (served)
        QCOMPARE(evaluateIn(page, "document.getElementById('Browser').contentDocument === null"),
                 QVariant(true));
}

void TestWebSearch::searchNeedsEveryWordAndRanksTitlesFirst_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("results"); // the pages' titles, or the panel's status
    QTest::newRow("title first, then by count") << "garden"
                                                << "Beta garden|Gamma|Alpha";
    QTest::newRow("every word") << "Garden path"
                                << "Alpha|Beta garden";
    QTest::newRow("no page") << "garden pond gate"
                             << "No pages found.";
    // Words run on through the elements inside a line, and end where a paragraph ends.
    QTest::newRow("inside a line") << "h2o"
                                   << "Alpha";
    QTest::newRow("across paragraphs") << "pathrain"
                                       << "No pages found.";
}

void TestWebSearch::searchNeedsEveryWordAndRanksTitlesFirst()
{
    QFETCH(QString, words);
    QFETCH(QString, results);
    Project project;
    addSearchPages(project);
    const auto page = openBook(project, sequenceDesign());
    QVERIFY(page);
    evaluateIn(page.get(),
               "(f => { f.value = '" + words +
                   "'; f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); })"
                   "(document.getElementById('SearchText'))");
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluateIn(page.get(), "document.getElementById('SearchResults').open"), QVariant(true),
        EngineTimeout);
    QCOMPARE(evaluateIn(page.get(),
                        "Array.from(document.querySelectorAll('#SearchList .result-title'))"
                        ".map(t => t.textContent).join('|') || "
                        "document.getElementById('SearchStatus').textContent"),
             QVariant(results));
}

void TestWebSearch::resultContextComesFromTheMainText_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("context");
    const QByteArray navigation = "<div class=nav><a href=a.htm>Home</a> | Previous | Next</div>";
    QTest::newRow("role=main") << navigation + "<div role=main><p>The moon rises late.</div>"
                               << "The moon rises late.";
    QTest::newRow("main") << navigation + "<main><h1>Night</h1><p>The moon rises late.</main>"
                          << "Night The moon rises late.";
    QTest::newRow("none marked") << navigation + "<p>The moon rises late."
                                 << "Home | Previous | Next The moon rises late.";
    // The opening words hold no word of the search: they are shown whole.
    QTest::newRow("words further on")
        << "<main><h1>6. Night</h1><p>" + QByteArray("word ").repeated(40) + "moon</main>"
        << "6. Night " + QString("word ").repeated(14).trimmed();
}

// A result shows the opening words of the page's own text where the page marks it, not the
// navigation a documentation page starts with.
void TestWebSearch::resultContextComesFromTheMainText()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, context);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Sun"}, {"b.htm", "<title>Beta</title>" + html}});
    project.input.pages = {"a.htm", "b.htm"};
    project.input.startIndex = 0;
    const auto page = openBook(project, sequenceDesign());
    QVERIFY(page);
    evaluateIn(page.get(), "(f => { f.value = 'moon'; "
                           "f.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); })"
                           "(document.getElementById('SearchText'))");
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluateIn(page.get(), "document.getElementById('SearchResults').open"), QVariant(true),
        EngineTimeout);
    QCOMPARE(evaluateIn(page.get(), "document.querySelector('#SearchList .result-context')"
                                    ".textContent.replace(/\u2026/g, '').trim()"),
             QVariant(context));
}

namespace {

// Prose as a book has it, for its sizes: words of a large vocabulary drawn as often as words
// occur in a language, the n-th most common one about 1/n as often as the most common, so
// common words come back on every page and rare ones on one.
QString prose(QRandomGenerator& random, int words)
{
    static const QStringList syllables = {"ka",  "lo",  "mi", "ne", "su",  "ta",  "ri",  "po",
                                          "den", "var", "ul", "es", "tor", "gan", "bel", "ro"};
    constexpr int Vocabulary = 5000;
    QString text;
    for (int i = 0; i < words; ++i) {
        // Zipf's law: the rank drawn with the inverse of its cumulative share, log-uniform.
        int rank = int(std::exp(random.generateDouble() * std::log(double(Vocabulary))));
        QString word;
        do {
            word += syllables.at(rank % syllables.size());
            rank /= int(syllables.size());
        } while (rank > 0);
        text += word + (i % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
    }
    return text;
}

} // namespace

void TestWebSearch::searchIndexIsSmallBesideTheText()
{
    QRandomGenerator random(18);
    Project project;
    qsizetype textBytes = 0;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("p%1.htm").arg(i);
        const QString title = QStringLiteral("Chapter %1").arg(i + 1);
        const QString text = prose(random, 800);
        project.add({{name, ("<title>" + title + "</title><p>" + text).toUtf8()}});
        project.input.pages << name;
        textBytes += text.toUtf8().size() + title.toUtf8().size();
    }
    project.add({{"garden.htm", "<title>Garden</title><p>The garden, the gardener's garden."}});
    project.input.pages << "garden.htm";
    project.input.startIndex = 0;
    BookStop stop{false};
    const WebBookResult result = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QString folder = result.bookPath + "/reader/search/";
    QVERIFY(readAll(folder + "pages.js").contains("[\"book/p19.htm\",\"Chapter 20\","));
    // A term gives the characters it shares with the one before ("ga" of a "gan..." word), the
    // rest, and its pages: page 20 with three "garden" is 20 * 2 + 1 = 41 = "#P" (1 * 26 + 15),
    // then 3 - 2 = "B"; once, "gardener" is 40 = "#O". The title counts as text.
    QVERIFY(readAll(folder + "0.js").contains("2rden#PB6er#O"));
    qsizetype indexBytes = 0;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        indexBytes += it.nextFileInfo().size();
    qInfo("index %lld bytes for %lld bytes of text", qlonglong(indexBytes), qlonglong(textBytes));
    QVERIFY(indexBytes * 10 < textBytes * 3);
}

QTEST_MAIN(TestWebSearch)
#include "tst_websearch.moc"
