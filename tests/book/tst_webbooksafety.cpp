#include "book/WebBookHarness.h"

#include <QWebEngineNewWindowRequest>

using namespace webbook;

// The web book's pages come from anywhere, so the reader around them must hold against a page
// that turns on it: from disk and from a web server, where the pages and the reader share one
// origin.
class TestWebBookSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageCannotTakeOverTheReader_data();
    void pageCannotTakeOverTheReader();
    void readerRunsOnlyItsOwnScripts_data();
    void readerRunsOnlyItsOwnScripts();
};

void TestWebBookSafety::initTestCase()
{
    startEngineTests();
}

namespace {

// What each attack page does last, so the test knows it has done its worst.
const QByteArray Done = "document.title = document.body.dataset.owned ? 'owned' : 'done';";
// After a reader's click: the click's own work first, then the report.
const QByteArray DoneAfterClick =
    "<script>document.addEventListener('click', function () { setTimeout(function () {" + Done +
    "}, 100); });</script>";
const QByteArray ClickArea = " style=\"display:block;height:60px\"";

// The second page, with a script of the book that owns up if it ever runs inside the reader.
void addSecondPage(Project& project)
{
    project.add(
        {{"b.htm", "<title>Beta</title><script src=evil.js></script><p>Beta"},
         {"evil.js", "if (document.getElementById('Tools')) window.quilloraOwned = true;"}});
}

} // namespace

void TestWebBookSafety::pageCannotTakeOverTheReader_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("clicked"); // the reader clicks into the page first
    QTest::addColumn<bool>("served");
    struct Attack {
        const char* name;
        QByteArray page;
        bool clicked;
        bool fromDisk = true;
    };
    const QList<Attack> attacks = {
        {"rewrites the toolbar",
         "<body><script>try { parent.document.getElementById('Tools').textContent = 'owned'; } "
         "catch (e) {}" +
             Done + "</script>",
         false, false},
        {"adds a book script to the reader",
         "<body><script>try { var s = parent.document.createElement('script');"
         " s.src = 'book/evil.js'; parent.document.head.appendChild(s); } catch (e) {}" +
             Done + "</script>",
         false, false},
        {"javascript: link clicked",
         "<body><a href=\"javascript:document.body.dataset.owned = 1; void 0\"" + ClickArea +
             ">run</a>" + DoneAfterClick,
         true},
        {"sends the tab away without a click",
         "<body><script>try { top.location = 'b.htm'; } catch (e) {}" + Done + "</script>", false},
        {"link out of the book to the whole window",
         "<body><a target=_top href=\"http://localhost:9/outside\"" + ClickArea + ">out</a>" +
             DoneAfterClick,
         true},
    };
    for (const Attack& attack : attacks) {
        // From disk a page keeps the origin the browser gives each file, apart from the reader's;
        // the engine here lets an application's local files reach each other, as no browser does.
        if (attack.fromDisk)
            QTest::addRow("%s, from disk", attack.name) << attack.page << attack.clicked << false;
        QTest::addRow("%s, from a server", attack.name) << attack.page << attack.clicked << true;
    }
}

void TestWebBookSafety::pageCannotTakeOverTheReader()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, clicked);
    QFETCH(bool, served);
    Project project;
    project.add({{"a.htm", page}});
    addSecondPage(project);
    project.input.pages = {"a.htm", "b.htm"};
    project.input.startIndex = 0;
    QWebEngineView view;
    view.resize(900, 700);
    QVERIFY(showAndActivate(&view));
    QWebEnginePage* reader = view.page();
    QList<QUrl> newWindows;
    connect(reader, &QWebEnginePage::newWindowRequested, this,
            [&newWindows](QWebEngineNewWindowRequest& request) {
                newWindows << request.requestedUrl();
            });
    std::unique_ptr<FolderServer> server;
    QVERIFY(openIn(reader, project, sequenceDesign(), served ? &server : nullptr));

    if (clicked)
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {},
                          frameCorner(reader) + QPoint(20, 30));
    // The page has done its worst, or has taken the whole tab.
    const auto attacked = [reader] {
        const QString caption = evaluateIn(reader, "document.title").toString();
        return reader->url().fileName() != QStringLiteral("index.html") ||
               caption == QStringLiteral("done - My Book") ||
               caption == QStringLiteral("owned - My Book");
    };
    QTRY_VERIFY_WITH_TIMEOUT(attacked(), EngineTimeout);
    const QString caption = evaluateIn(reader, "document.title").toString();

    // The reader still pages through the book from its own toolbar.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(reader, "#ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(reader, ShownPage), QVariant("b.htm"), EngineTimeout);
    QCOMPARE(reader->url().fileName(), QString("index.html"));
    QCOMPARE(caption, QString("done - My Book"));
    QCOMPARE(evaluateIn(reader, "document.querySelectorAll('#Tools button').length"), QVariant(9));
    QCOMPARE(evaluateIn(reader, "!!window.quilloraOwned"), QVariant(false));
    // A link out of the book opens beside it, as the browser opens new windows.
    if (page.contains("outside")) {
        QCOMPARE(newWindows, QList<QUrl>{QUrl("http://localhost:9/outside")});
    }
}

void TestWebBookSafety::readerRunsOnlyItsOwnScripts_data()
{
    QTest::addColumn<bool>("served");
    // From disk no policy can name a file by its address; there the browser keeps each page
    // apart from the reader.
    QTest::newRow("from a web server") << true;
}

// Should anything ever slip a book's script into the reader, its policy refuses to run it: the
// pages' folder lies beside the reader's own.
void TestWebBookSafety::readerRunsOnlyItsOwnScripts()
{
    QFETCH(bool, served);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Alpha"}});
    addSecondPage(project);
    project.input.pages = {"a.htm", "b.htm"};
    project.input.startIndex = 0;
    QWebEnginePage reader;
    std::unique_ptr<FolderServer> server;
    QVERIFY(openIn(&reader, project, sequenceDesign(), served ? &server : nullptr));
    evaluateIn(&reader, "var s = document.createElement('script'); s.src = 'book/evil.js';"
                        "s.onload = s.onerror = function (e) { window.tried = e.type; };"
                        "document.head.appendChild(s);");
    QTRY_VERIFY_WITH_TIMEOUT(evaluateIn(&reader, "window.tried").isValid(), EngineTimeout);
    QCOMPARE(evaluateIn(&reader, "!!window.quilloraOwned"), QVariant(false));
    QCOMPARE(evaluateIn(&reader, "window.tried"), QVariant("error"));
}

QTEST_MAIN(TestWebBookSafety)
#include "tst_webbooksafety.moc"
