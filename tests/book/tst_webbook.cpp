/*
 * Tests the web book end to end. buildWebBook writes a folder of reader files and book pages from
 * a Project that addPages fills, and the tests either inspect those files or open index.html in a
 * web engine page or view. They drive it with script clicks, real mouse clicks and keys. Most
 * checks read the page back through evaluateIn, and anything that follows a navigation is awaited
 * with QTRY_ and EngineTimeout because frames load asynchronously. A WebBookDesign, mostly from
 * sequenceDesign, sets the toolbar, captions, splash and navigation mode that each test varies,
 * and webBookDesign derives one from ProjectSettings.
 */
#include "book/WebBookHarness.h"

using namespace webbook;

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
    void startPageAnswersAReaderThatAsksAgain();
    void webBookAlsoAsAZip();
};

void TestWebBook::initTestCase()
{
    // QtTest calls this before any test slot, so whatever startEngineTests prepares is in place
    // for every page the tests open.
    startEngineTests();
}

void TestWebBook::folderHoldsTheReaderAndTheBook()
{
    Project project;
    addPages(project);
    // The build reads this flag; false lets it run to the end, while true makes it give up, as the
    // next test shows.
    BookStop stop{false};
    const WebBookResult result = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The book goes into a subfolder named after the book's title, not into the output folder
    // itself.
    QCOMPARE(result.bookPath, project.input.outputFolder + "/My Book");
    // Nothing is written loose into the output folder: the project's output list stays empty and
    // the folder holds only the book's own folder.
    QCOMPARE(project.outputFiles(), QStringList());
    QCOMPARE(QDir(project.input.outputFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"My Book"});
    // Three pages come from addPages: a.htm, part_two/b.htm and c.txt.html in the listing below.
    QCOMPARE(result.pagesWritten, 3);

    QStringList files;
    QDirIterator it(result.bookPath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(result.bookPath).relativeFilePath(it.next());
    // Sorted so the comparison doesn't depend on the order in which QDirIterator visits the files.
    files.sort();
    // Book pages sit under book/, the folder "part two" becomes part_two and the text file c.txt
    // becomes c.txt.html; the reader's own scripts and styles sit under reader/.
    QCOMPARE(files, (QStringList{"book/a.htm", "book/c.txt.html", "book/look/book.css",
                                 "book/part_two/b.htm", "book/pics/a.png", "index.html",
                                 "reader/book-data.js", "reader/book-search.js",
                                 "reader/qlr-page.js", "reader/reader.css", "reader/reader.js",
                                 "reader/search/0.js", "reader/search/pages.js"}));
    const QByteArray reader = readAll(result.bookPath + "/index.html");
    // The reader's script policy; tst_webbooksafety relies on it to refuse scripts taken from
    // book/.
    QVERIFY(reader.contains("Content-Security-Policy"));
    // In the start page's language and under the book's title before any script has run.
    QVERIFY(reader.contains("<html lang=\"de\">"));
    QVERIFY(reader.contains("<title>My Book</title>"));

    // No page leads to a file the folder does not hold, the reader's own page script included.
    for (const QString& name : files.filter(QRegularExpression("^book/.*html?$"))) {
        const QByteArray page = readAll(result.bookPath + u'/' + name);
        // Every page loads the reader's page script, so that script's address is checked below
        // like any other.
        QVERIFY2(page.contains("qlr-page.js\"></script>"), qPrintable(name));
        const QString folder = QFileInfo(result.bookPath + u'/' + name).path();
        // Each relative address is resolved against the page's own folder, not the book's root,
        // and must name a file the build wrote.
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
    // The first page as the first, complete build left it.
    const QString earlier = project.input.outputFolder + "/My Book/book/a.htm";

    // A new title for the first page, so that any later build that writes it can be seen.
    writeFiles(project.input.root, {{"a.htm", "<title>Alpha again</title>"}});
    // With stop already set, the build reports stopped and the page keeps its old title, so a
    // build that does not finish leaves the existing book untouched.
    stop = true;
    const WebBookResult stopped = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY(stopped.stopped);
    QVERIFY(readAll(earlier).contains("<title>Alpha</title>"));

    stop = false;
    // Only a complete build replaces the book.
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
    // One flag per toolbar button, in order; the expected list below shows that indexes 0, 1, 4, 7
    // and 8 are Back, Forward, Start Page, About and Exit.
    design.buttonShown = {true, true, false, false, true, false, false, true, true};
    // Index 0 is Back's caption, so Back's label becomes "Previous"; index 7 is About's.
    design.captions[0] = "Previous";
    // About still keeps "About" as its aria-label with its caption emptied, as the expected list
    // shows.
    design.captions[7] = "";
    // separators[0] and [4] come out as Sep1 and Sep5, so separator ids count from one.
    design.separators[0] = true;
    design.separators[4] = true;
    const auto page = openBook(project, design);
    QVERIFY(page);
    // Only buttons that are not hidden are listed, in document order, each as id=aria-label.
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
    // Colours are 0xRRGGBB, as clRed becomes 0xFF0000 in designFromTheProject. A dark toolbar gets
    // white captions and a light one black, read back as the computed colour of the Start Page
    // label.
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
    const auto page = openBook(project, design);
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
    // Filled by openIn only when served; the server then lives until this pointer goes out of
    // scope at the end of the test.
    std::unique_ptr<FolderServer> server;
    auto page = std::make_unique<QWebEnginePage>();
    QVERIFY(openIn(page.get(), project, sequenceDesign(), served ? &server : nullptr));
    // The frame's data-address starts with its scheme, which shows which way the book was opened.
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Browser').dataset.address"
                                    ".split(':')[0]"),
             QVariant(served ? "http" : "file"));
    // The pages run a.htm, b.htm, c.txt.html. Back from the first wraps to the last, and Forward
    // from the last wraps to the first.
    QCOMPARE(evaluateIn(page.get(), ShownPage), QVariant("a.htm"));
    evaluateIn(page.get(), click("BackBut"));
    // QTRY, because the frame loads after the click returns; EngineTimeout bounds the wait.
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
    // startIndex 1 makes b.htm the start page, so Start Page leads there and not to the first
    // page.
    project.input.startIndex = 1;
    const auto page = openBook(project, sequenceDesign());
    QVERIFY(page);
    QCOMPARE(evaluateIn(page.get(), ShownPage), QVariant("b.htm"));
    evaluateIn(page.get(), click("ForwBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("c.txt.html"),
                              EngineTimeout);
    // From c.txt.html, Start Page goes back to b.htm, not to a.htm.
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
    // Real mouse and key events need a view, not a bare page.
    QVERIFY(openInView(view, {900, 700}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    // The keyboard in the page, where a reader's click below its link leaves it.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 200));
    // While the keyboard is inside the page, the outer document's active element is the frame
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.activeElement.id"), QVariant("Browser"),
                              EngineTimeout);
    // Alt+Left inside the page works as Back: from a.htm it wraps to c.txt.html.
    QTest::keyClick(view.focusProxy(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("c.txt.html"), EngineTimeout);
    // The keyboard is put back into the newly loaded page before the next key.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 200));
    // Alt+Right from c.txt.html wraps forward to a.htm.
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
    // Off, the caption stays the book's title whatever the page is called.
    design.pageTitleInCaption = pageTitles;
    const auto page = openBook(project, design);
    QVERIFY(page);
    // QTRY, because the caption follows the frame only after the page's script has run.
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
    // Delphi-style names and "$RRGGBB" both become RGB values: "clRed" gives 0xFF0000 and
    // "$00FF00" gives 0x00FF00, while the text "5" gives 5 seconds.
    QTest::newRow("fixed colour, timed message") << "clRed"
                                                 << "5" << false << 0xFF0000 << 5 << false;
    // Only a desktop knows its system colours.
    QTest::newRow("system colour") << "clBtnFace"
                                   << "5" << false << -1 << 5 << false;
    // An empty colour keeps the reader's own toolbar colour, and closes-on-click passes through
    // unchanged.
    QTest::newRow("no colour") << ""
                               << "5" << true << -1 << 5 << true;
    // A message without a timer that no click could close would trap the reader.
    QTest::newRow("untimed message") << "$00FF00"
                                     << "0" << false << 0x00FF00 << 0 << true;
    // Seconds that are not a number fall back to 3, not 0, so the message still goes away by
    // itself.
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
    // Of the two texts, "Hello" is the one that becomes the start splash's message below.
    ProjectSettings settings = ProjectSettings::defaults("/out", "Hello", "Bye");
    settings.general.bookTitle = "Garden";
    settings.general.aboutText.clear();
    settings.general.email = "me@example.org";
    // showEmail false keeps the address out of the design, while showWebAddress true lets the web
    // address through.
    settings.general.showEmail = false;
    settings.general.webAddress = "https://example.org";
    settings.general.showWebAddress = true;
    settings.general.startSplash.type = SplashType::Message;
    settings.general.startSplash.messageSeconds = seconds;
    settings.general.startSplash.messageClosesOnClick = closesOnClick;
    settings.toolbarColor.text = colour;
    const WebBookDesign design = webBookDesign(settings);
    QCOMPARE(design.title, QString("Garden"));
    // Only a colour the book can use gives toolbarRgb; -1 in the data means it must have none.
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
    // The box's own line, after two line breaks, is all that is left once the author's text is
    // cleared.
    QCOMPARE(design.aboutText, QString("\n\nThis electronic book compiled by Quillora."));
}

void TestWebBook::aboutBoxShowsTheBooksTexts()
{
    Project project;
    addPages(project);
    WebBookDesign design = sequenceDesign();
    // The address inside becomes a link in the memo, while the memo's textContent stays the plain
    // text.
    design.aboutText = "A book about gardens, see https://example.org/garden";
    design.email = "me@example.org";
    const auto page = openBook(project, design);
    QVERIFY(page);
    evaluateIn(page.get(), click("AboutBut"));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('AboutForm').open"), QVariant(true));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('AboutMemo').textContent"),
             QVariant(design.aboutText));
    QCOMPARE(evaluateIn(page.get(), "document.querySelector('#AboutMemo a').href"),
             QVariant("https://example.org/garden"));
    // Label2 shows the email as a mailto: link, while Label1 stays hidden.
    QCOMPARE(evaluateIn(page.get(), "[document.getElementById('Label2').hidden, "
                                    "document.getElementById('Label2').href, "
                                    "document.getElementById('Label1').hidden].join(' ')"),
             QVariant("false mailto:me@example.org true"));
    // Button1 closes the About box, so the dialog's open goes false.
    evaluateIn(page.get(), click("Button1"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), "document.getElementById('AboutForm').open"),
                              QVariant(false), EngineTimeout);
}

void TestWebBook::startSplash_data()
{
    QTest::addColumn<bool>("closesOnClick");
    QTest::addColumn<bool>("shownAfterClick");
    // A click on the message closes it only when closesOnClick is set; otherwise it stays shown.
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
    // Four seconds, so the 8000 ms wait below leaves room for the timer to close it in either
    // case.
    design.startSplash.seconds = 4;
    design.startSplash.closesOnClick = closesOnClick;
    const auto page = openBook(project, design);
    QVERIFY(page);
    const QString shown = "!document.getElementById('Splash').hidden";
    // The splash is up as soon as the book opens, with no wait.
    QCOMPARE(evaluateIn(page.get(), shown), QVariant(true));
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Memo1').textContent"),
             QVariant("Welcome"));
    evaluateIn(page.get(), click("Memo1"));
    // Read at once after the click, with no retry, so a click that doesn't close it is caught.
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
    // Escape follows the click rule and closes the splash only when a click would.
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
    // With sequence navigation off, Back and Forward follow the frame's own history, not the page
    // order.
    design.sequenceNavigation = false;
    QWebEngineView view;
    // The view must be shown and exposed before the book loads, for the real clicks below to reach
    // it.
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(openIn(view.page(), project, design));
    QWebEnginePage* page = view.page();
    const QString states = "['BackBut', 'ForwBut'].map(id => document.getElementById(id).disabled"
                           " ? 'off' : 'on').join(' ')";
    // A fresh book has no history yet, so both buttons start disabled.
    QCOMPARE(evaluateIn(page, states), QVariant("off off"));

    // The reader follows the first page's link with a click into the frame.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 40));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("b.htm"), EngineTimeout);
    // After following the link, Back is enabled and Forward is not; the two swap after Back below.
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
    // Replaces a.htm with a 60-pixel-high link into "part two", so the click 30 pixels down lands
    // on it.
    project.add({{"a.htm", (link + " href=\"part two/b.htm\" style=\"display:block;height:60px\">"
                                   "on</a>")
                               .toUtf8()}});
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 30));
    // The link loads into the reader's frame, not the whole tab: b.htm shows and the top page is
    // still index.html.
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
    // Sequence off, so Back answers the page's own pushState entry.
    design.sequenceNavigation = false;
    QWebEngineView view;
    QVERIFY(openInView(view, {900, 700}, project, design));
    QWebEnginePage* page = view.page();
    // The caption starts as the page's title followed by the book's.
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.title"), QVariant("Alpha - My Book"),
                              EngineTimeout);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, frameCorner(page) + QPoint(20, 30));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.title"), QVariant("Two - My Book"),
                              EngineTimeout);
    // The pushed hash is shown as part of the page's address.
    QCOMPARE(evaluateIn(page, ShownPage), QVariant("a.htm#two"));
    QCOMPARE(evaluateIn(page, "document.getElementById('BackBut').disabled"), QVariant(false));
    // A real click this time, at the centre of the Back button.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#BackBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, ShownPage), QVariant("a.htm"), EngineTimeout);
    // Going back leaves a step forward, so Forward becomes enabled.
    QCOMPARE(evaluateIn(page, "document.getElementById('ForwBut').disabled"), QVariant(false));
}

void TestWebBook::toolbarFitsTheWidth_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("folds");
    // The window's own size, every button with its caption.
    QTest::newRow("desktop") << QSize(800, 600) << false;
    // 390 pixels is too narrow for every button with its caption, so some fold into the More menu.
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
    // A row is measured as the rounded vertical middle of an element's box, so two elements on one
    // row give equal numbers; %1 takes the element's id.
    const QString row = "(r => Math.round(r.top + r.height / 2))"
                        "(document.getElementById('%1').getBoundingClientRect())";
    // The buttons and the logo share a row at both sizes.
    QCOMPARE(evaluateIn(page, row.arg("Tools")), evaluateIn(page, row.arg("Image1")));
    // On a phone the search field has a row of its own.
    QCOMPARE(evaluateIn(page, row.arg("SearchBar")) == evaluateIn(page, row.arg("Tools")), !folds);
    QCOMPARE(evaluateIn(page, "document.querySelectorAll('#Tools .folded').length > 0"),
             QVariant(folds));
    // More is shown only when a button has been folded.
    QCOMPARE(evaluateIn(page, "document.getElementById('MoreBut').hidden"), QVariant(!folds));
}

void TestWebBook::foldedButtonsWorkFromTheMoreMenu()
{
    Project project;
    addPages(project);
    QWebEngineView view;
    // 360 pixels wide, narrower than the phone above, so buttons fold.
    QVERIFY(openInView(view, {360, 640}, project, sequenceDesign()));
    QWebEnginePage* page = view.page();
    // Items in the More menu may have no id, so their text stands in.
    const QString focused = "document.activeElement.id || document.activeElement.textContent";
    // Opens the menu with a real click at the centre of More.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, centreOf(page, "#MoreBut"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, "document.getElementById('MoreMenu').hidden"),
                              QVariant(false), EngineTimeout);
    QCOMPARE(evaluateIn(page, "document.getElementById('MoreBut').getAttribute('aria-expanded')"),
             QVariant("true"));
    // The last item by the keyboard is the last folded button, Exit.
    QTest::keyClick(view.focusProxy(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, focused), QVariant("Exit"), EngineTimeout);
    // Up again moves to the item before Exit, which is About.
    QTest::keyClick(view.focusProxy(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page, focused), QVariant("About"), EngineTimeout);
    // Return acts on About: the box opens and the menu closes.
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

// Asked for, the folder is also packed as "<name>.zip", the folder inside; an archive that cannot
// be written leaves the earlier folder and archive as they were.
void TestWebBook::webBookAlsoAsAZip()
{
    Project project;
    addPages(project);
    BookStop stop{false};
    const QString zip = project.input.outputFolder + "/My Book.zip";
    // Without zipWebBook no archive is written.
    QVERIFY(buildWebBook(project.input, sequenceDesign(), stop).ok());
    QVERIFY(!QFileInfo::exists(zip));

    // zipWebBook asks for the archive next to the folder.
    project.input.zipWebBook = true;
    const WebBookResult result = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const Archive archive(zip);
    QVERIFY(archive.isOpen());
    // The stamp too, which marks the zip as the folder as the editor's own.
    QStringList files;
    // QDir::Hidden, so that the dot-file stamp is listed too.
    QDirIterator it(result.bookPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << "My Book/" + QDir(result.bookPath).relativeFilePath(it.next());
    QVERIFY(files.contains("My Book/.quillora-webbook"));
    files.sort();
    QStringList names = archive.names();
    names.sort();
    // The archive holds exactly the folder's files, no more and no fewer.
    QCOMPARE(names, files);
    QCOMPARE(archive.read("My Book/book/pics/a.png"),
             readAll(result.bookPath + "/book/pics/a.png"));
    QCOMPARE(archive.read("My Book/index.html"), readAll(result.bookPath + "/index.html"));

    // An archive that cannot be written is an error, and the earlier web book stays.
    QVERIFY(QFile::remove(zip));
    QVERIFY(QDir().mkpath(zip + "/in the way"));
    // A changed first page that a completed build would show.
    project.add({{"a.htm", "<title>Changed</title>"}});
    const WebBookResult failed = buildWebBook(project.input, sequenceDesign(), stop);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error.contains("My Book.zip"), qPrintable(failed.error));
    // The page still says Alpha, so the failed archive also held back the new folder.
    QVERIFY(readAll(result.bookPath + "/book/a.htm").contains("Alpha"));
}

// The start page loads beside the reader's scripts and may tell where it is before they listen;
// the reader then asks again, and the page answers.
void TestWebBook::startPageAnswersAReaderThatAsksAgain()
{
    Project project;
    addPages(project);
    const auto page = openBook(project, sequenceDesign());
    QVERIFY(page);
    // The frame's src is the start page, relative to index.html.
    QCOMPARE(evaluateIn(page.get(), "document.getElementById('Browser').getAttribute('src')"),
             QVariant("book/a.htm"));
    // Clears what the frame reported and sends the hello again, as the reader does when it has
    // missed the first answer; '*' reaches the frame even from disk, where each page has an origin
    // of its own.
    evaluateIn(page.get(), "(f => { delete f.dataset.address; document.title = ''; "
                           "f.contentWindow.postMessage({type: 'quillora-hello'}, '*'); })"
                           "(document.getElementById('Browser'))");
    // The frame's answer restores both the shown address and the caption.
    QTRY_COMPARE_WITH_TIMEOUT(evaluateIn(page.get(), ShownPage), QVariant("a.htm"), EngineTimeout);
    QCOMPARE(evaluateIn(page.get(), "document.title"), QVariant("Alpha - My Book"));
}

// QTEST_MAIN creates the application object that the web engine and its views need, unlike the
// text tests' QTEST_APPLESS_MAIN.
QTEST_MAIN(TestWebBook)
#include "tst_webbook.moc"
