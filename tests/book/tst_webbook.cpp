#include "book/BookFixtures.h"
#include "book/core/WebBook.h"
#include "platform/WebViewHarness.h"
#include "project/core/ProjectSettings.h"

#include <QDirIterator>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <unistd.h>

using namespace bookfixtures;

namespace {

// The page the frame shows, as its own script reported it: its file name.
const QString ShownPage =
    QStringLiteral("(document.getElementById('Browser').dataset.address || '').split('/').pop()");

QString click(const char* button)
{
    return QStringLiteral("document.getElementById('%1').click()").arg(QLatin1StringView(button));
}

// Every address a page of the web book loads or links to, outside the web and the page itself.
QStringList addressesIn(const QByteArray& page)
{
    static const QRegularExpression address(QStringLiteral(R"re((?:href|src)="([^"#?]+))re"));
    QStringList found;
    for (const QRegularExpressionMatch& m : address.globalMatch(QString::fromUtf8(page))) {
        const QString written = m.captured(1);
        if (!written.contains(u':'))
            found << QUrl::fromPercentEncoding(written.toUtf8());
    }
    return found;
}

// A web server for one folder, as an author's readers might have it: each request answered with
// the file and the type its name says.
class FolderServer : public QObject {
public:
    explicit FolderServer(const QString& folder)
        : m_folder(folder)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        if (!socket->canReadLine())
            return;
        const QList<QByteArray> request = socket->readLine().split(' ');
        const QString path = QUrl::fromPercentEncoding(request.value(1).split('?').first());
        QFile file(m_folder + path);
        const bool found = !path.contains(QStringLiteral("..")) && file.open(QIODevice::ReadOnly);
        const QByteArray body = found ? file.readAll() : QByteArray("not found");
        const QByteArray type =
            found ? QMimeDatabase().mimeTypeForFile(file.fileName()).name().toUtf8() : "text/plain";
        socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      "Content-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QString m_folder;
    QTcpServer m_server;
};

} // namespace

// The web book: the folder the build writes, and the reader in a real browser engine, opened from
// disk and driven through its page as a reader's clicks would.
class TestWebBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folderHoldsTheReaderAndTheBook();
    void anEarlierBookStaysUntilTheNewOneIsComplete();
    void toolbarShowsTheChosenButtons();
    void captionsReadableOnTheToolbarColour_data();
    void captionsReadableOnTheToolbarColour();
    void sequenceWrapsAtBothEnds_data();
    void sequenceWrapsAtBothEnds();
    void startPageReturnsToTheStart();
    void altArrowsPageThroughFromInsideThePage();
    void titleRule_data();
    void titleRule();
    void designFromTheProject_data();
    void designFromTheProject();
    void aboutBoxShowsTheBooksTexts();
    void startSplash_data();
    void startSplash();
    void splashClosesFromTheKeyboard_data();
    void splashClosesFromTheKeyboard();
    void browserNavigationFollowsTheFramesHistory();
    void linkToTheWholeWindowStaysInTheReader_data();
    void linkToTheWholeWindowStaysInTheReader();
    void pageScriptsHistoryAndTitleAreFollowed();
    void toolbarFitsTheWidth_data();
    void toolbarFitsTheWidth();
    void foldedButtonsWorkFromTheMoreMenu();
    void searchOpensTheFoundPageWithTheWordsMarked_data();
    void searchOpensTheFoundPageWithTheWordsMarked();
    void searchNeedsEveryWordAndRanksTitlesFirst_data();
    void searchNeedsEveryWordAndRanksTitlesFirst();
    void searchIndexIsSmallBesideTheText();
    void startPageAnswersAReaderThatAsksAgain();
    void webBookAlsoAsAZip();
    void resultContextComesFromTheMainText_data();
    void resultContextComesFromTheMainText();

private:
    // The three-page book with `design`, built and opened in a fresh page; the page once the
    // start page has told the reader where it is.
    std::unique_ptr<QWebEnginePage> open(Project& project, const WebBookDesign& design);
    // From disk, or from a web server when `server` is given one.
    static bool openIn(QWebEnginePage* page, Project& project, const WebBookDesign& design,
                       std::unique_ptr<FolderServer>* server = nullptr);
    static void addPages(Project& project);
    // Three pages where "Épée" is written on the third only.
    static void addSearchPages(Project& project);
    static WebBookDesign sequenceDesign();
    // A view of `size` showing the book, for a reader's clicks and keys.
    static bool openInView(QWebEngineView& view, QSize size, Project& project,
                           const WebBookDesign& design);
};

namespace {

// Where a reader clicks on the element `selector` finds in the reader.
QPoint centreOf(QWebEnginePage* page, const QString& selector)
{
    const QVariantList box = evaluateIn(page, "(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                              "(document.querySelector('" +
                                                  selector + "').getBoundingClientRect())")
                                 .toList();
    return box.size() == 2 ? QPoint(box.at(0).toInt(), box.at(1).toInt()) : QPoint();
}

// The frame's top left corner, to click on what a page shows there.
QPoint frameCorner(QWebEnginePage* page)
{
    const QVariantList frame =
        evaluateIn(page, "(r => [r.left, r.top])(document.getElementById('Browser')"
                         ".getBoundingClientRect())")
            .toList();
    return frame.size() == 2 ? QPoint(frame.at(0).toInt(), frame.at(1).toInt()) : QPoint();
}

} // namespace

void TestWebBook::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Chromium refuses to start its sandbox for root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void TestWebBook::addPages(Project& project)
{
    // The link to the second page is a block across the top, for a reader's click.
    project.add(
        {{"a.htm", "<html lang=de><title>Alpha</title><link rel=stylesheet href=look/book.css>"
                   "<p><a href=\"part two/b.htm\" style=\"display:block;height:60px\">on</a>"
                   "<img src=pics/a.png alt=a>"
                   "<a href=gone.htm>gone</a>"},
         // Its script and style sheet compare, as a browser reads them in an HTML page.
         {"part two/b.htm", "<title>Beta</title><style>p > b { color: red }</style>"
                            "<script>if (1 < 2 && 3 > 2) document.title += ' ok';</script>"
                            "<p><a href=../c.txt>c</a>"},
         {"c.txt", "plain <text>"},
         {"look/book.css", "body { background: url(../pics/a.png) }"},
         {"pics/a.png", png(2, 2)},
         {"pics/unused.png", png(3, 3)}});
    project.add({{"pics/unticked.png", png(1, 1)}}, false);
    project.input.pages = {"a.htm", "part two\\b.htm", "c.txt"};
    project.input.startIndex = 0;
}

WebBookDesign TestWebBook::sequenceDesign()
{
    WebBookDesign design;
    design.title = "My Book";
    design.pageTitleInCaption = true;
    design.sequenceNavigation = true;
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        design.buttonShown[size_t(i)] = true;
        design.captions[size_t(i)] = QString::fromLatin1(ToolbarButtons[size_t(i)].defaultCaption);
    }
    return design;
}

bool TestWebBook::openIn(QWebEnginePage* page, Project& project, const WebBookDesign& design,
                         std::unique_ptr<FolderServer>* server)
{
    BookStop stop{false};
    const WebBookResult result = buildWebBook(project.input, design, stop);
    if (!result.ok()) {
        qWarning() << result.error;
        return false;
    }
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    if (server)
        *server = std::make_unique<FolderServer>(result.bookPath);
    page->load(server ? (*server)->url("index.html")
                      : QUrl::fromLocalFile(result.bookPath + "/index.html"));
    if (!finished.wait(EngineTimeout) || !finished.at(0).at(0).toBool())
        return false;
    const QDeadlineTimer deadline(EngineTimeout);
    while (evaluateIn(page, ShownPage).toString().isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool TestWebBook::openInView(QWebEngineView& view, QSize size, Project& project,
                             const WebBookDesign& design)
{
    view.resize(size);
    return showAndActivate(&view) && openIn(view.page(), project, design);
}

std::unique_ptr<QWebEnginePage> TestWebBook::open(Project& project, const WebBookDesign& design)
{
    auto page = std::make_unique<QWebEnginePage>();
    return openIn(page.get(), project, design) ? std::move(page) : nullptr;
}

void TestWebBook::folderHoldsTheReaderAndTheBook()
{
    Project project;
    addPages(project);
    BookStop stop{false};
    const WebBookResult result = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.bookPath, project.input.outputFolder + "/My Book");
    QCOMPARE(project.outputFiles(), QStringList());
    QCOMPARE(QDir(project.input.outputFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"My Book"});
    QCOMPARE(result.pagesWritten, 3);

    QStringList files;
    QDirIterator it(result.bookPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(result.bookPath).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, (QStringList{"book/a.htm", "book/c.txt.html", "book/look/book.css",
                                 "book/part_two/b.htm", "book/pics/a.png", "index.html",
                                 "reader/book-data.js", "reader/book-search.js",
                                 "reader/qlr-page.js", "reader/reader.css", "reader/reader.js",
                                 "reader/search/0.js", "reader/search/pages.js"}));
    const QByteArray reader = readAll(result.bookPath + "/index.html");
    QVERIFY(reader.contains("Content-Security-Policy"));
    // In the start page's language and under the book's title before any script has run.
    QVERIFY(reader.contains("<html lang=\"de\">"));
    QVERIFY(reader.contains("<title>My Book</title>"));

    // No page leads to a file the folder does not hold, the reader's own page script included.
    for (const QString& name : files.filter(QRegularExpression("^book/.*html?$"))) {
        const QByteArray page = readAll(result.bookPath + u'/' + name);
        QVERIFY2(page.contains("qlr-page.js\"></script>"), qPrintable(name));
        const QString folder = QFileInfo(result.bookPath + u'/' + name).path();
        for (const QString& address : addressesIn(page))
            QVERIFY2(QFileInfo::exists(folder + u'/' + address), qPrintable(name + ": " + address));
    }
}

void TestWebBook::anEarlierBookStaysUntilTheNewOneIsComplete()
{
    Project project;
    addPages(project);
    BookStop stop{false};
    QVERIFY(buildWebBook(project.input, sequenceDesign(), stop).ok());
    const QString earlier = project.input.outputFolder + "/My Book/book/a.htm";

    writeFiles(project.input.root, {{"a.htm", "<title>Alpha again</title>"}});
    stop = true;
    const WebBookResult stopped = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY(stopped.stopped);
    QVERIFY(readAll(earlier).contains("<title>Alpha</title>"));

    stop = false;
    QVERIFY(buildWebBook(project.input, sequenceDesign(), stop).ok());
    QVERIFY(readAll(earlier).contains("<title>Alpha again</title>"));
    // Nothing of the build is left beside the book.
    QCOMPARE(QDir(project.input.outputFolder)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"My Book"});
}

void TestWebBook::toolbarShowsTheChosenButtons()
{
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.buttonShown = {true, true, false, false, true, false, false, true, true};
    design.captions[0] = "Previous";
    design.captions[7] = "";
    design.separators[0] = true;
    design.separators[4] = true;
    const auto page = open(project, design);
    QVERIFY(page);
    QCOMPARE(evaluateIn(page.get(),
                        "Array.from(document.querySelectorAll('#Tools > button:not([hidden])'))"
                        ".map(b => b.id + '=' + b.getAttribute('aria-label')).join(' ')"),
             QVariant("BackBut=Previous ForwBut=Forward HomeBut=Start Page AboutBut=About "
                      "CloseBut=Exit"));
    QCOMPARE(evaluateIn(page.get(), "Array.from(document.querySelectorAll('#Tools > .separator'))"
                                    ".map(s => s.id).join(' ')"),
             QVariant("Sep1 Sep5"));
    // A caption left empty leaves the picture alone, and no hint.
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('AboutBut').title"), QVariant(""));
}

void TestWebBook::captionsReadableOnTheToolbarColour_data()
{
    QTest::addColumn<unsigned>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("dark") << 0x22305Cu << "rgb(255, 255, 255)";
    QTest::newRow("light") << 0xC0DCC0u << "rgb(0, 0, 0)";
}

void TestWebBook::captionsReadableOnTheToolbarColour()
{
    QFETCH(unsigned, colour);
    QFETCH(QString, text);
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.showCaptions = true;
    design.toolbarRgb = colour;
    const auto page = open(project, design);
    QVERIFY(page);
    QCOMPARE(evaluateIn(page.get(), "getComputedStyle(document.querySelector('#HomeBut .label'))"
                                    ".color"),
             QVariant(text));
}

void TestWebBook::sequenceWrapsAtBothEnds_data()
{
    QTest::addColumn<bool>("served");
    // Pages opened from disk are each an origin of their own; from a server they share one.
    QTest::newRow("from disk") << false;
    QTest::newRow("from a web server") << true;
}

void TestWebBook::sequenceWrapsAtBothEnds()
{
    QFETCH(bool, served);
    Project project;
    addPages(project);
    std::unique_ptr<FolderServer> server;
    auto page = std::make_unique<QWebEnginePage>();
    QVERIFY(openIn(page.get(), project, sequenceDesign(), served ? &server : nullptr));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Browser').dataset.address"
                                    ".split(':')[0]"),
             QVariant(served ? "http" : "file"));
    QCOMPARE(evaluateIn(page.get(), ShownPage), QVariant("a.htm"));
    evaluateIn(page.get(), click("BackBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("c.txt.html"),
                              EngineTimeout);
    evaluateIn(page.get(), click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("a.htm"), EngineTimeout);
    evaluateIn(page.get(), click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("b.htm"), EngineTimeout);
    // Both stay enabled throughout.
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('BackBut').disabled || "
                                    "document.getElementById('ForwBut').disabled"),
             QVariant(false));
}

void TestWebBook::startPageReturnsToTheStart()
{
    Project project;
    addPages(project);
    project.input.startIndex = 1;
    const auto page = open(project, sequenceDesign());
    QVERIFY(page);
    QCOMPARE(evaluateIn(page.get(), ShownPage), QVariant("b.htm"));
    evaluateIn(page.get(), click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("c.txt.html"),
                              EngineTimeout);
    evaluateIn(page.get(), click("HomeBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("b.htm"), EngineTimeout);
    // The sequence goes on from the start page again.
    evaluateIn(page.get(), click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("c.txt.html"),
                              EngineTimeout);
}

void TestWebBook::altArrowsPageThroughFromInsideThePage()
{
    Project project;
    addPages(project);
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    // The keyboard in the page, where a reader's click below its link leaves it.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 200));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.activeElement.id"), QVariant("Browser"),
                              EngineTimeout);
    QTest::keyClick(view.focusProxy(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("c.txt.html"), EngineTimeout);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 200));
    QTest::keyClick(view.focusProxy(), Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("a.htm"), EngineTimeout);
}

void TestWebBook::titleRule_data()
{
    QTest::addColumn<bool>("pageTitles");
    QTest::addColumn<QString>("caption");
    // The second page's title is set by its script, which runs only when the HTML kept it intact.
    QTest::newRow("page title - book title") << true << "Beta ok - My Book";
    QTest::newRow("the book title alone") << false << "My Book";
}

void TestWebBook::titleRule()
{
    QFETCH(bool, pageTitles);
    QFETCH(QString, caption);
    Project project;
    addPages(project);
    project.input.startIndex = 1;
    WebBookDesign design = sequenceDesign();
    design.pageTitleInCaption = pageTitles;
    const auto page = open(project, design);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), "document.title"), QVariant(caption),
                              EngineTimeout);
}

void TestWebBook::designFromTheProject_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("closesOnClick");
    QTest::addColumn<int>("toolbarRgb"); // -1: the reader's own colour
    QTest::addColumn<int>("splashSeconds");
    QTest::addColumn<bool>("splashClosesOnClick");
    QTest::newRow("fixed colour, timed message") << "clRed"
                                                 << "5" << false << 0xFF0000 << 5 << false;
    // Only a desktop knows its system colours.
    QTest::newRow("system colour") << "clBtnFace"
                                   << "5" << false << -1 << 5 << false;
    QTest::newRow("no colour") << ""
                               << "5" << true << -1 << 5 << true;
    // A message without a timer that no click could close would trap the reader.
    QTest::newRow("untimed message") << "$00FF00"
                                     << "0" << false << 0x00FF00 << 0 << true;
    QTest::newRow("seconds that are no number") << ""
                                                << "soon" << false << -1 << 3 << false;
}

void TestWebBook::designFromTheProject()
{
    QFETCH(QString, colour);
    QFETCH(QString, seconds);
    QFETCH(bool, closesOnClick);
    QFETCH(int, toolbarRgb);
    QFETCH(int, splashSeconds);
    QFETCH(bool, splashClosesOnClick);
    ProjectSettings settings = ProjectSettings::defaults("/out", "Hello", "Bye");
    settings.general.bookTitle = "Garden";
    settings.general.aboutText.clear();
    settings.general.email = "me@example.org";
    settings.general.showEmail = false;
    settings.general.webAddress = "https://example.org";
    settings.general.showWebAddress = true;
    settings.general.startSplash.type = SplashType::Message;
    settings.general.startSplash.messageSeconds = seconds;
    settings.general.startSplash.messageClosesOnClick = closesOnClick;
    settings.toolbarColor.text = colour;
    const WebBookDesign design = webBookDesign(settings);
    QCOMPARE(design.title, QString("Garden"));
    QCOMPARE(design.toolbarRgb.has_value(), toolbarRgb >= 0);
    if (design.toolbarRgb)
        QCOMPARE(int(*design.toolbarRgb), toolbarRgb);
    QCOMPARE(design.startSplash.message, QString("Hello"));
    QCOMPARE(design.startSplash.seconds, splashSeconds);
    QCOMPARE(design.startSplash.closesOnClick, splashClosesOnClick);
    // Texts the author chose not to show stay out of the book; an empty About text leaves the
    // box's own.
    QCOMPARE(design.email, QString());
    QCOMPARE(design.webAddress, QString("https://example.org"));
    QCOMPARE(design.aboutText, QString("\n\nThis electronic book compiled by Quillora."));
}

void TestWebBook::aboutBoxShowsTheBooksTexts()
{
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.aboutText = "A book about gardens, see https://example.org/garden";
    design.email = "me@example.org";
    const auto page = open(project, design);
    QVERIFY(page);
    evaluateIn(page.get(), click("AboutBut"));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('AboutForm').open"), QVariant(true));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('AboutMemo').textContent"),
             QVariant(design.aboutText));
    QCOMPARE(evaluateIn(page.get(), "document.querySelector('#AboutMemo a').href"),
             QVariant("https://example.org/garden"));
    QCOMPARE(evaluateIn(page.get(), "[document.getElementById('Label2').hidden, "
                                    "document.getElementById('Label2').href, "
                                    "document.getElementById('Label1').hidden].join(' ')"),
             QVariant("false mailto:me@example.org true"));
    evaluateIn(page.get(), click("Button1"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), "document.getElementById('AboutForm').open"),
                              QVariant(false), EngineTimeout);
}

void TestWebBook::startSplash_data()
{
    QTest::addColumn<bool>("closesOnClick");
    QTest::addColumn<bool>("shownAfterClick");
    QTest::newRow("closes on a click") << true << false;
    QTest::newRow("stays for its seconds") << false << true;
}

void TestWebBook::startSplash()
{
    QFETCH(bool, closesOnClick);
    QFETCH(bool, shownAfterClick);
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.startSplash.type = SplashType::Message;
    design.startSplash.message = "Welcome";
    design.startSplash.seconds = 4;
    design.startSplash.closesOnClick = closesOnClick;
    const auto page = open(project, design);
    QVERIFY(page);
    const QString shown = "!document.getElementById('Splash').hidden";
    QCOMPARE(evaluateIn(page.get(), shown), QVariant(true));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Memo1').textContent"),
             QVariant("Welcome"));
    evaluateIn(page.get(), click("Memo1"));
    QCOMPARE(evaluateIn(page.get(), shown), QVariant(shownAfterClick));
    // Gone once its seconds are over, either way.
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), shown), QVariant(false), 8000);
}

void TestWebBook::splashClosesFromTheKeyboard_data()
{
    QTest::addColumn<bool>("closesOnClick");
    QTest::newRow("closes on a click") << true;
    QTest::newRow("stays for its seconds") << false;
}

void TestWebBook::splashClosesFromTheKeyboard()
{
    QFETCH(bool, closesOnClick);
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.startSplash.type = SplashType::Message;
    design.startSplash.message = "Welcome";
    design.startSplash.seconds = 30;
    design.startSplash.closesOnClick = closesOnClick;
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, design));
    const QString shown = "!document.getElementById('Splash').hidden";
    QTest::keyClick(view.focusProxy(), Qt::Key_Escape);
    if (closesOnClick) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(view.page(), shown), QVariant(false), EngineTimeout);
    } else {
        // Asked of the page after the key, so the key has had its turn.
        QCOMPARE(evaluateIn(view.page(), shown), QVariant(true));
    }
}

void TestWebBook::browserNavigationFollowsTheFramesHistory()
{
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.sequenceNavigation = false;
    QWebEngineView view;
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(openIn(view.page(), project, design));
    QWebEnginePage* page = view.page();
    const QString states = "['BackBut', 'ForwBut'].map(id => document.getElementById(id).disabled"
                           " ? 'off' : 'on').join(' ')";
    QCOMPARE(evaluateIn(page, states), QVariant("off off"));

    // The reader follows the first page's link with a click into the frame.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 40));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("b.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page, states), QVariant("on off"));

    evaluateIn(page, click("BackBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("a.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page, states), QVariant("off on"));
    evaluateIn(page, click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("b.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page, states), QVariant("on off"));
}

void TestWebBook::linkToTheWholeWindowStaysInTheReader_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("_top") << "<a target=_top";
    QTest::newRow("_parent") << "<a target=_parent";
}

void TestWebBook::linkToTheWholeWindowStaysInTheReader()
{
    QFETCH(QString, link);
    Project project;
    addPages(project);
    project.add({{"a.htm", (link + " href=\"part two/b.htm\" style=\"display:block;height:60px\">"
                                   "on</a>")
                               .toUtf8()}});
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 30));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("b.htm"), EngineTimeout);
    QCOMPARE(page->url().fileName(), QString("index.html"));
}

void TestWebBook::pageScriptsHistoryAndTitleAreFollowed()
{
    Project project;
    addPages(project);
    // A page that shows a part of itself as a step of its own, as single-page help does.
    project.add(
        {{"a.htm", "<title>Alpha</title><p id=on style=\"height:60px\" onclick=\""
                   "history.pushState({part: 2}, '', '#two'); document.title = 'Two'\">on"}});
    WebBookDesign design = sequenceDesign();
    design.sequenceNavigation = false;
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, design));
    QWebEnginePage* page = view.page();
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.title"), QVariant("Alpha - My Book"),
                              EngineTimeout);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 30));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.title"), QVariant("Two - My Book"),
                              EngineTimeout);
    QCOMPARE(evaluateIn(page, ShownPage), QVariant("a.htm#two"));
    QCOMPARE(evaluateIn(page, "document.getElementById('BackBut').disabled"), QVariant(false));
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#BackBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("a.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page, "document.getElementById('ForwBut').disabled"), QVariant(false));
}

void TestWebBook::toolbarFitsTheWidth_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("folds");
    // The window's own size, every button with its caption.
    QTest::newRow("desktop") << QSize(800, 600) << false;
    QTest::newRow("phone") << QSize(390, 844) << true;
}

void TestWebBook::toolbarFitsTheWidth()
{
    QFETCH(QSize, window);
    QFETCH(bool, folds);
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    design.showCaptions = true;
    QWebEngineView view;
    QVERIFY(openInView(view, window, project, design));
    QWebEnginePage* page = view.page();
    // Nothing reaches past the screen's edge, and the buttons, the search field and the logo
    // keep to one row each.
    QCOMPARE(evaluateIn(page, "document.documentElement.scrollWidth <= window.innerWidth && "
                              "Array.from(document.querySelectorAll('#TulPanel *')).every(e => "
                              "e.getBoundingClientRect().right <= window.innerWidth)"),
             QVariant(true));
    const QString row = "(r => Math.round(r.top + r.height / 2))"
                        "(document.getElementById('%1').getBoundingClientRect())";
    QCOMPARE(evaluateIn(page, row.arg("Tools")), evaluateIn(page, row.arg("Image1")));
    // On a phone the search field has a row of its own.
    QCOMPARE(evaluateIn(page, row.arg("SearchBar")) == evaluateIn(page, row.arg("Tools")), !folds);
    QCOMPARE(evaluateIn(page, "document.querySelectorAll('#Tools .folded').length > 0"),
             QVariant(folds));
    QCOMPARE(evaluateIn(page, "document.getElementById('MoreBut').hidden"), QVariant(!folds));
}

void TestWebBook::foldedButtonsWorkFromTheMoreMenu()
{
    Project project;
    addPages(project);
    QWebEngineView view;
    QVERIFY(openInView(view, {360, 640}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    const QString focused = "document.activeElement.id || document.activeElement.textContent";
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#MoreBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.getElementById('MoreMenu').hidden"),
                              QVariant(false), EngineTimeout);
    QCOMPARE(evaluateIn(page, "document.getElementById('MoreBut').getAttribute('aria-expanded')"),
             QVariant("true"));
    // The last item by the keyboard is the last folded button, Exit.
    QTest::keyClick(view.focusProxy(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, focused), QVariant("Exit"), EngineTimeout);
    QTest::keyClick(view.focusProxy(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, focused), QVariant("About"), EngineTimeout);
    QTest::keyClick(view.focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.getElementById('AboutForm').open"),
                              QVariant(true), EngineTimeout);
    QCOMPARE(evaluateIn(page, "document.getElementById('MoreMenu').hidden"), QVariant(true));
    // Escape closes the box and gives the keyboard back to the menu's button.
    QTest::keyClick(view.focusProxy(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.getElementById('AboutForm').open"),
                              QVariant(false), EngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, focused), QVariant("MoreBut"), EngineTimeout);
}

void TestWebBook::addSearchPages(Project& project)
{
    project.add({{"a.htm", "<title>Alpha</title><p>The garden gate opens onto the garden path"
                           "<p>Rain is H<sub>2</sub>O."},
                 // A script's words are no text a reader sees.
                 {"b.htm", "<title>Beta garden</title><p>The path leads to the pond."
                           "<script>var epee = 'Épée';</script>"},
                 {"c.htm", "<title>Gamma</title><p>Here the old <b>Épée</b> rests by the garden "
                           "wall. Garden, garden."}});
    project.input.pages = {"a.htm", "b.htm", "c.htm"};
    project.input.startIndex = 0;
}

void TestWebBook::searchOpensTheFoundPageWithTheWordsMarked_data()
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

void TestWebBook::searchOpensTheFoundPageWithTheWordsMarked()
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
    // The page reports what it marked; served, the test can look into it as well.
    if (served)
        QVERIFY(evaluateIn(page, "document.getElementById('Browser').contentDocument.body"
                                 ".innerHTML")
                    .toString()
                    .contains(markup));
}

void TestWebBook::searchNeedsEveryWordAndRanksTitlesFirst_data()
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

void TestWebBook::searchNeedsEveryWordAndRanksTitlesFirst()
{
    QFETCH(QString, words);
    QFETCH(QString, results);
    Project project;
    addSearchPages(project);
    const auto page = open(project, sequenceDesign());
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

// Asked for, the folder is also packed as "<name>.zip", the folder inside; an archive that cannot
// be written leaves the earlier folder and archive as they were.
void TestWebBook::webBookAlsoAsAZip()
{
    Project project;
    addPages(project);
    BookStop stop{false};
    const QString zip = project.input.outputFolder + "/My Book.zip";
    QVERIFY(buildWebBook(project.input, sequenceDesign(), stop).ok());
    QVERIFY(!QFileInfo::exists(zip));

    project.input.zipWebBook = true;
    const WebBookResult result = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(zip);
    QVERIFY(archive.isOpen());
    QStringList files;
    QDirIterator it(result.bookPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << "My Book/" + QDir(result.bookPath).relativeFilePath(it.next());
    files.sort();
    QStringList names = archive.names();
    names.sort();
    QCOMPARE(names, files);
    QCOMPARE(archive.read("My Book/book/pics/a.png"),
             readAll(result.bookPath + "/book/pics/a.png"));
    QCOMPARE(archive.read("My Book/index.html"), readAll(result.bookPath + "/index.html"));

    // An archive that cannot be written is an error, and the earlier web book stays.
    QVERIFY(QFile::remove(zip));
    QVERIFY(QDir().mkpath(zip + "/in the way"));
    project.add({{"a.htm", "<title>Changed</title>"}});
    const WebBookResult failed = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error.contains("My Book.zip"), qPrintable(failed.error));
    QVERIFY(readAll(result.bookPath + "/book/a.htm").contains("Alpha"));
}

// The start page loads beside the reader's scripts and may tell where it is before they listen;
// the reader then asks again, and the page answers.
void TestWebBook::startPageAnswersAReaderThatAsksAgain()
{
    Project project;
    addPages(project);
    const auto page = open(project, sequenceDesign());
    QVERIFY(page);
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Browser').getAttribute('src')"),
             QVariant("book/a.htm"));
    evaluateIn(page.get(), "(f => { delete f.dataset.address; document.title = ''; "
                           "f.contentWindow.postMessage({type: 'quillora-hello'}, '*'); })"
                           "(document.getElementById('Browser'))");
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("a.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page.get(), "document.title"), QVariant("Alpha - My Book"));
}

void TestWebBook::resultContextComesFromTheMainText_data()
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
void TestWebBook::resultContextComesFromTheMainText()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, context);
    Project project;
    project.add({{"a.htm", "<title>Alpha</title><p>Sun"}, {"b.htm", "<title>Beta</title>" + html}});
    project.input.pages = {"a.htm", "b.htm"};
    project.input.startIndex = 0;
    const auto page = open(project, sequenceDesign());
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

void TestWebBook::searchIndexIsSmallBesideTheText()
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

QTEST_MAIN(TestWebBook)
#include "tst_webbook.moc"
