/*
 * Tests the editor's Build and Check links commands end to end. Each test starts an editor with
 * fake prompts and a fake desktop, shows a project, and presses a button by a click. It then waits
 * for the busy state to clear and checks the status text, the prompts shown, the files in the
 * output folder and the link check window. The fixture book has two pages with one missing file
 * link and one missing anchor. A long variant of it keeps the work running long enough to be
 * stopped.
 */
#include "book/core/ZipWriter.h"
#include "book/ui/LinkCheckWindow.h"
#include "sources/core/FolderScan.h"
#include "sources/core/ProjectFileIO.h"
#include "support/BookPlaces.h"
#include "support/BookSettings.h"
#include "support/StartedEditor.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

void write(const QString& path, const QByteArray& content)
{
    // Makes the parent folder first, so that nested paths such as root/a.htm can be written into a
    // fresh temporary folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the calling test goes on, already marked
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A book of two pages under `root`, every file ticked, written to `output`.
ProjectSettings book(const QString& root, const QString& output)
{
    // a.htm links to b.htm, which exists, and to gone.htm, which does not. b.htm links to
    // a.htm#nowhere, an anchor a.htm lacks. These give the "2 link problems" the tests expect.
    write(root + "/a.htm", "<html><head><title>One</title></head><body><p>One "
                           "<a href=\"b.htm\">next</a> <a href=\"gone.htm\">gone</a></p>"
                           "<img src=\"pic.png\" alt=\"\"></body></html>");
    write(root + "/b.htm", "<html><head><title>Two</title></head><body><p>Two "
                           "<a href=\"a.htm#nowhere\">back</a></p></body></html>");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(root + "/pic.png");

    ProjectSettings settings = bookSettings(root, {"a.htm", "b.htm"}, 0, output);
    settings.foundFiles = {"a.htm", "b.htm", "pic.png"};
    // All three found files are ticked: rows 0, 1 and 2 follow the order of foundFiles.
    settings.tickedRows = {0, 1, 2};
    // This name gives the outputs out/mybook.epub and the web book folder out/mybook.
    settings.compile.bookFileName = "mybook";
    settings.compile.outputFolder = output;
    return settings;
}

// Build pressed as the author presses it, with the mouse on the button.
void pressBuild(const StartedEditor& editor)
{
    // Build is on the Compile tab, reached by a click on the tab.
    auto* tabs = editor.find<QTabWidget>("PageControl1");
    auto* tabBar = tabs->findChild<QTabBar*>();
    const int compile = tabs->indexOf(editor.find<QWidget>("TabSheet6"));
    // Switches tab through a mouse click at the centre of the tab's rectangle rather than
    // setCurrentWidget, so the change goes the way an author's click does. The QCOMPARE confirms
    // that the click landed.
    QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(compile).center());
    QCOMPARE(tabs->currentIndex(), compile);
    auto* build = editor.find<QPushButton>("BuildBut");
    // Build must be shown on the Compile tab before it is clicked.
    QVERIFY(build->isVisible());
    QTest::mouseClick(build, Qt::LeftButton, {}, build->rect().center());
}

// The same book with enough long pages that each format takes a while to write.
ProjectSettings longBook(const QString& root, const QString& output)
{
    ProjectSettings settings = book(root, output);
    QByteArray text = "<html><head><title>Long</title></head><body>";
    // Each long page holds 200 paragraphs, and there are 400 of them, so building takes long
    // enough for Stop to arrive mid-way.
    for (int line = 0; line < 200; ++line)
        text += "<p>A paragraph of the long book, with <b>bold</b> words.</p>";
    for (int page = 0; page < 400; ++page) {
        const QString name = QStringLiteral("long%1.htm").arg(page);
        write(root + u'/' + name, text + "</body></html>");
        settings.pageList << name;
        // The row is read before the name is appended, so it is the index the page will have. The
        // first long page gets row 3, after the book's three files.
        settings.tickedRows << int(settings.foundFiles.size());
        settings.foundFiles << name;
    }
    return settings;
}

// Returns the first visible link check window among the top-level widgets, or null when none is
// shown.
LinkCheckWindow* linkWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<LinkCheckWindow*>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace

class TestBookCommands : public QObject {
    Q_OBJECT
private slots:
    // Test mode points the standard locations at test folders, away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup()
    {
        // Hides a link window left shown, so the next test's linkWindow() cannot find a window
        // from an earlier test.
        if (LinkCheckWindow* window = linkWindow())
            window->hide();
    }
    void noStartPage_data();
    void noStartPage();
    void buildWritesTheBook_data();
    void buildWritesTheBook();
    void aVanishedOutputFolderIsReported();
    void stopLeavesNothing();
    void checkLinksListsProblems();
    void remarksReachTheAuthor();
    void onlyItsOwnWebBookIsReplaced_data();
    void onlyItsOwnWebBookIsReplaced();
    void stopInTheWebBookNamesTheEpubWritten();
};

void TestBookCommands::noStartPage_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("Build") << QByteArray("BuildBut");
    QTest::newRow("Check links") << QByteArray("CheckBut");
}

void TestBookCommands::noStartPage()
{
    QFETCH(QByteArray, button);
    QTemporaryDir dir;
    StartedEditor editor;
    ProjectSettings settings = book(dir.filePath("book"), dir.filePath("out"));
    // -1 leaves the project without a start page. Both buttons must then prompt, switch to
    // TabSheet3 and leave the form not busy.
    settings.pages.startPageIndex = -1;
    editor.form.showProject(settings);
    editor.click(button.constData());
    QCOMPARE(editor.fake.prompts.shown, QStringList{"info: Select start page please!"});
    QCOMPARE(editor.find<QTabWidget>("PageControl1")->currentWidget()->objectName(),
             QStringLiteral("TabSheet3"));
    QVERIFY(!editor.form.isBusy());
}

void TestBookCommands::buildWritesTheBook_data()
{
    QTest::addColumn<QByteArray>("formatRadio"); // the choice clicked on the Compile tab
    QTest::addColumn<bool>("epub");
    QTest::addColumn<bool>("webBook");
    // An empty radio name clicks nothing, so the formats stay as a new project has them: both.
    QTest::newRow("both, as a new project") << QByteArray() << true << true;
    QTest::newRow("EPUB only") << QByteArray("EpubOnlyRB") << true << false;
    QTest::newRow("web book only") << QByteArray("WebBookOnlyRB") << false << true;
}

void TestBookCommands::buildWritesTheBook()
{
    QFETCH(QByteArray, formatRadio);
    QFETCH(bool, epub);
    QFETCH(bool, webBook);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("out"));
    StartedEditor editor;
    editor.form.showProject(book(dir.filePath("book"), dir.filePath("out")));
    if (!formatRadio.isEmpty()) {
        auto* tabs = editor.find<QTabWidget>("PageControl1");
        tabs->setCurrentWidget(editor.find<QWidget>("TabSheet6"));
        auto* radio = editor.find<QRadioButton>(formatRadio.constData());
        // Clicks near the radio's left edge, at half its height.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        QVERIFY(radio->isChecked());
    }
    editor.click("BuildBut");
    // Right after the click the form is busy and Stop is shown, so the build runs while events are
    // processed. QTRY then waits up to 30 seconds for it to finish.
    QVERIFY(editor.form.isBusy());
    QVERIFY(editor.find<QPushButton>("StopBut")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    QVERIFY(!editor.find<QPushButton>("StopBut")->isVisible());

    const QString epubPath = dir.filePath("out/mybook.epub");
    const QString webBookPath = dir.filePath("out/mybook");
    QCOMPARE(QFileInfo(epubPath).isFile(), epub);
    QCOMPARE(QFileInfo(webBookPath + "/index.html").isFile(), webBook);
    QStringList places;
    if (epub)
        places << epubPath;
    if (webBook)
        places << webBookPath;
    // The written places are joined by " and ". With both formats, for example, the status reads
    // "Ebook written to <out>/mybook.epub and <out>/mybook; 2 link problems found".
    QCOMPARE(
        editor.form.statusText(),
        QStringLiteral("Ebook written to %1; 2 link problems found").arg(places.join(" and ")));
    QVERIFY(editor.fake.prompts.shown.isEmpty());
    // QDir::Files lists files only, so the web book folder is not counted. Only the EPUB file
    // appears, and only when it was chosen.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files),
             epub ? QStringList{"mybook.epub"} : QStringList());
    // The link problems found during the build open the link check window.
    QVERIFY(linkWindow());
}

void TestBookCommands::aVanishedOutputFolderIsReported()
{
    QTemporaryDir dir;
    StartedEditor editor;
    // The output folder "gone" is never created. The build must fail with exactly one error prompt
    // and must not create the folder.
    editor.form.showProject(book(dir.filePath("book"), dir.filePath("gone")));
    editor.click("BuildBut");
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    QCOMPARE(editor.fake.prompts.shown.size(), 1);
    QVERIFY(editor.fake.prompts.shown.first().startsWith("error: "));
    QCOMPARE(editor.form.statusText(), QStringLiteral("Ebook not built"));
    QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
}

void TestBookCommands::stopLeavesNothing()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("out"));
    // An earlier EPUB as the build writes one: its first entry the stored "mimetype".
    {
        // Writes an EPUB from an earlier build, so the test can show that a stopped build leaves
        // it untouched.
        ZipWriter zip;
        QVERIFY(zip.open(dir.filePath("out/mybook.epub")));
        QVERIFY(zip.addData("mimetype", "application/epub+zip", 0));
        QVERIFY(zip.addData("earlier.txt", "an earlier build", 6));
        QVERIFY(zip.commit());
    }
    // Reads the earlier EPUB's bytes; they are compared after Stop.
    const QByteArray earlierBytes = [&dir] {
        QFile file(dir.filePath("out/mybook.epub"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(earlierBytes.contains("an earlier build"));
    StartedEditor editor;
    // Enough pages that the work is still under way when Stop is pressed.
    editor.form.showProject(longBook(dir.filePath("book"), dir.filePath("out")));
    editor.click("BuildBut");
    // Stop is clicked straight after Build, while the long book's pages are still being written.
    editor.click("StopBut");
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    QCOMPARE(editor.form.statusText(), QStringLiteral("Ebook not built: stopped"));
    // No other file is left beside the earlier EPUB, and its bytes are the same as before.
    QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"mybook.epub"});
    QFile earlier(dir.filePath("out/mybook.epub"));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), earlierBytes);
}

void TestBookCommands::checkLinksListsProblems()
{
    QTemporaryDir dir;
    StartedEditor editor;
    editor.form.showProject(book(dir.filePath("book"), dir.filePath("out")));
    editor.click("CheckBut");
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    // Zero addresses are left unchecked because the book has only local links.
    QCOMPARE(editor.form.statusText(),
             QStringLiteral("Link check: 2 problems found, 0 web or mail addresses not checked"));
    // Checking links writes nothing, so the output folder is never created.
    QVERIFY(!QFileInfo::exists(dir.filePath("out")));

    LinkCheckWindow* window = linkWindow();
    QVERIFY(window);
    auto* problems = findControl<QTreeWidget>(*window, "Problems");
    QCOMPARE(problems->topLevelItemCount(), 2);
    // Rows come in page order: a.htm with gone.htm, then b.htm with a.htm#nowhere.
    QCOMPARE(problems->topLevelItem(0)->text(0), QStringLiteral("a.htm"));
    QCOMPARE(problems->topLevelItem(0)->text(1), QStringLiteral("gone.htm"));
    QCOMPARE(problems->topLevelItem(1)->text(0), QStringLiteral("b.htm"));
    QCOMPARE(problems->topLevelItem(1)->text(1), QStringLiteral("a.htm#nowhere"));
    QVERIFY(findControl<QLabel>(*window, "Summary")->text().contains("2 problems found"));

    // A double-click where the author's mouse would be.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect row = problems->visualItemRect(problems->topLevelItem(1));
    // Waiting for the window to be exposed first makes the row's rectangle map to a shown
    // viewport. The single click selects the second row, and the double-click must open b.htm, the
    // page holding that problem, through the fake desktop.
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(problems->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(editor.fake.desktop.opened,
             QStringList{QUrl::fromLocalFile(dir.filePath("book/b.htm")).toString()});
}

void TestBookCommands::remarksReachTheAuthor()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("out"));
    // The icon file holds text, not a picture. The build still writes the EPUB, then shows one
    // info prompt whose remarks begin with the icon.
    write(dir.filePath("book.ico"), "no picture at all");
    StartedEditor editor;
    ProjectSettings settings = book(dir.filePath("book"), dir.filePath("out"));
    settings.general.icon = dir.filePath("book.ico");
    editor.form.showProject(settings);
    editor.click("BuildBut");
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    QVERIFY(QFileInfo(dir.filePath("out/mybook.epub")).isFile());
    QCOMPARE(editor.fake.prompts.shown.size(), 1);
    QVERIFY(editor.fake.prompts.shown.first().startsWith(
        "info: The Ebook was written, with these remarks:\nThe icon"));
}

void TestBookCommands::onlyItsOwnWebBookIsReplaced_data()
{
    // Uses the same layout rows as the command-line test of the same name.
    bookplaces::addRows();
}

// Build replaces only a web book of its own: the author's folder, file or link by the book's
// name, and the sources themselves, are refused with a message before anything is written.
void TestBookCommands::onlyItsOwnWebBookIsReplaced()
{
    QFETCH(bookplaces::Layout, layout);
    QTemporaryDir dir;
    const BookPlace place = bookplaces::layOut(layout, dir.path());
    bookplaces::saveProjectOf(place);
    // Stops early if the layout's project could not be saved, since every later step depends on
    // it.
    if (QTest::currentTestFailed())
        return;
    // Hashes the whole tree before the build; a refused build must leave it exactly as it was.
    const QByteArray tree = bookplaces::treeHash(dir.path());
    StartedEditor editor;
    editor.form.showProject(place.settings());

    pressBuild(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    if (place.refused) {
        QCOMPARE(editor.fake.prompts.shown.size(), 1);
        const QString shown = editor.fake.prompts.shown.first();
        // The refusal names the web book path in quotes and ends by pointing to the Compile tab.
        QVERIFY2(shown.startsWith("error: ") && shown.contains(u'"' + place.webBook() + u'"') &&
                     shown.endsWith("Choose another Ebook file name or output folder on the "
                                    "Compile tab."),
                 qPrintable(shown));
        QCOMPARE(editor.form.statusText(), QStringLiteral("Ebook not built"));
        QCOMPARE(bookplaces::treeHash(dir.path()), tree);
        return;
    }
    QCOMPARE(editor.form.statusText(),
             QStringLiteral("Ebook written to %1 and %2").arg(place.epub(), place.webBook()));
    // With the two book paths passed to treeHash, the hash matches the one taken before the build,
    // so nothing of the author's changed.
    QCOMPARE(bookplaces::treeHash(dir.path(), {place.webBook(), place.epub()}), tree);
    bookplaces::verifyScanListsTheSources(place);
    if (QTest::currentTestFailed())
        return;
    // Built again, the book it wrote is replaced.
    write(place.root + "/a.htm", "<title>One again</title><p>Changed");
    pressBuild(editor);
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    bookplaces::verifyPageRebuilt(place);
}

// Stopped once the EPUB is in place, the status bar says it was written and the web book not.
void TestBookCommands::stopInTheWebBookNamesTheEpubWritten()
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("out"));
    StartedEditor editor;
    editor.form.showProject(longBook(dir.filePath("book"), dir.filePath("out")));
    pressBuild(editor);
    // The EPUB is the first half of the work.
    static const QRegularExpression webBookUnderWay("Building the Ebook: (5[1-9]|[6-8][0-9])%");
    QTRY_VERIFY_WITH_TIMEOUT(webBookUnderWay.match(editor.form.statusText()).hasMatch(), 60000);
    auto* stop = editor.find<QPushButton>("StopBut");
    QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!editor.form.isBusy(), 30000);
    const QString epub = dir.filePath("out/mybook.epub");
    QCOMPARE(editor.form.statusText(),
             QStringLiteral("Stopped: the EPUB was written to %1, the web book was not").arg(epub));
    QVERIFY(QFileInfo(epub).isFile());
    // This listing also takes in folders and hidden entries, so neither a web book folder nor a
    // hidden leftover may remain beside the EPUB.
    QCOMPARE(
        QDir(dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"mybook.epub"});
}

// QTEST_MAIN makes a QApplication, which the editor's widgets need.
QTEST_MAIN(TestBookCommands)
#include "tst_bookcommands.moc"
