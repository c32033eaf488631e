/*
 * Checks the editor's two source tabs: the files tab, which scans a chosen root folder into a
 * sortable, tickable file list, and the pages tab, which moves offered pages into an ordered book
 * list with a start page. Each test builds a fresh Editor, writes files under its temporary root
 * with makeFiles, then drives the form through buttons, keys and header clicks. It then checks the
 * rows, the header's sort mark, the status line and the prompts the fake recorded. Folder, file
 * and yes/no/cancel answers are queued on fake.prompts before the click that asks for them. Slow
 * scans are stretched through an environment variable so that Stop, Escape and closing arrive
 * mid-scan.
 */
#include "app/ProjectCommands.h"
#include "platform/core/Prompts.h"
#include "sources/DrivenEditor.h"
#include "sources/ui/FileListHeader.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PagesTab.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// The info prompt recorded when a scan finds no HTML page, both when only images are present and
// when the root folder does not exist.
const QString NoPages = QStringLiteral("info: No HTML-files found! Try again!");

// Test fixture over DrivenEditor that adds lookups of both tabs and a few readers. Because the
// model tester is a member, it watches the file list model for the whole life of each test, and
// any broken model promise fails that test.
struct Editor : DrivenEditor {
    // Members are initialised after the base, so form already exists when both tabs are looked up
    // by object name.
    FilesTab* files = form.findChild<FilesTab*>("TabSheet2");
    PagesTab* pages = form.findChild<PagesTab*>("TabSheet3");
    // Every change of the file list, scans and sorts included, keeps the model's promises.
    QAbstractItemModelTester tester{find<QAbstractItemView>("FileListV")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Chooses the temporary root with the ">>" button, as the author would, and waits for the
    // scan to end.
    void choose(const QString& folder = {})
    {
        // The answer must be queued before the click, because the chooser reads it while handling
        // the click. An empty argument falls back to the temporary root.
        fake.prompts.folderAnswers << (folder.isEmpty() ? root.path() : folder);
        clickAndWait("HTBut");
    }
    // QTRY_VERIFY spins the event loop until both flags clear, so the scan runs to its end before
    // the caller reads the list.
    void clickAndWait(const char* button)
    {
        click(button);
        QTRY_VERIFY(!files->isScanning() && !form.isBusy());
    }
    // Relative names in display order, with a backslash between folder and file, for example
    // "chapter1\\b.html".
    QStringList rows() const
    {
        QStringList result;
        for (qsizetype i = 0; i < files->fileList().size(); ++i)
            result << files->fileList().relativeNameAt(i);
        return result;
    }
    // True when every row is ticked; an empty list also passes, since 0 equals 0.
    bool allTicked() const
    {
        return files->fileList().tickedRows().size() == files->fileList().size();
    }
    const FileListHeader* header() const { return find<FileListHeader>("FileListVHeader"); }
};

} // namespace

// QtTest runs the private slots one after another, calling initTestCase first and each _data slot
// before its partner.
class TestSourceTabs : public QObject {
    Q_OBJECT

private slots:
    // QStandardPaths test mode points standard locations at test folders, so whatever the editor
    // stores there stays out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void scanListsVisibleFilesTicked();
    void fileListShowsEachColumn();
    void reloadKeepsTheSort();
    void headerClicksSort();
    void folderWithoutPages();
    void theStatusLineTellsTheLastScan();
    void missingRootFolder();
    void cancelledChooserAndReloadWithoutFolder();
    // Each test with a _data partner runs once per row that the partner adds, reading the row with
    // QFETCH.
    void reloadKeepsTheAuthorsWork_data();
    void reloadKeepsTheAuthorsWork();
    void aReloadThatReadsNothingKeepsTheWork_data();
    void aReloadThatReadsNothingKeepsTheWork();
    void scanHoldsOffTheEditor();
    void scanCanBeStopped_data();
    void scanCanBeStopped();
    void scanReportsWhatItLeftOut();
    void rootFolderThatCannotBeHeld();
    void headerClickKeepsTheSelection();
    void tooltipsShowNamesAsSpelled();
    void pagesTabShowsTheEditorState();
    void newProjectEmptiesBothTabs();
    void addMovesOnlyWhatIsSelected();
    void addKeepsTheStartPage();
};

void TestSourceTabs::scanListsVisibleFilesTicked()
{
    Editor e;
    // Six files are made, but ".hidden.htm" and the ".private" folder are dot-named and must be
    // dropped, leaving four rows.
    makeFiles(e.root.path(), {"Index.HTM", "chapter1/b.html", "chapter1/img.gif", "notes.TXT",
                              ".hidden.htm", ".private/p.htm"});
    e.choose();

    // The folder chooser was opened exactly once, with this caption.
    QCOMPARE(e.fake.prompts.dialogs, QStringList{"Select a directory containig HTML files..."});
    QCOMPARE(e.find<QLineEdit>("Edit3")->text(), e.root.path());
    // First scan after start-up: Name descending, the triangle pointing down.
    QCOMPARE(e.rows(),
             (QStringList{"notes.TXT", "Index.HTM", "chapter1\\img.gif", "chapter1\\b.html"}));
    QVERIFY(e.allTicked());
    QCOMPARE(e.header()->markedColumn(), 0);
    QVERIFY(!e.header()->markPointsUp());
    QCOMPARE(e.find<QAbstractItemView>("FileListV")->model()->rowCount(), 4);

    // Offered pages are sorted ascending and include .TXT along with .htm and .html; the .gif is
    // listed but never offered.
    QCOMPARE(e.listed("FirstList"), (QStringList{"chapter1\\b.html", "Index.HTM", "notes.TXT"}));
    // AdAll is enabled only because pages were found; compare folderWithoutPages.
    QVERIFY(e.find("AdAll")->isEnabled());
    QVERIFY(e.find("PageControl1")->isEnabled());
    QVERIFY(e.fake.prompts.shown.isEmpty());
}

// Each row shows name, extension and folder, and the folder keeps its trailing backslash.
void TestSourceTabs::fileListShowsEachColumn()
{
    Editor e;
    makeFiles(e.root.path(),
              {"Index.HTM", "chapter1/b.html", "chapter1/img.gif", "notes.TXT", "v1.2/readme"});
    e.choose();
    const QAbstractItemModel* model = e.find<QAbstractItemView>("FileListV")->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < 3; ++column)
            columns << model->index(row, column).data().toString();
        shown << columns.join(u'|');
    }
    // "v1.2/readme" gives an empty extension with the folder "v1.2\\", so a dot in a folder name
    // never counts as an extension.
    QCOMPARE(shown, (QStringList{"readme||v1.2\\", "notes|TXT|", "Index|HTM|", "img|gif|chapter1\\",
                                 "b|html|chapter1\\"}));
}

// A Reload keeps the current sort, while choosing a root folder flips the direction. A project
// saved and opened in a new editor keeps both the rows and the mark it was saved with.
void TestSourceTabs::reloadKeepsTheSort()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm"});
    e.chooseRootFolder(e.root.path());
    QCOMPARE(e.rows(), (QStringList{"b.htm", "a.htm"}));
    e.reload();
    QCOMPARE(e.rows(), (QStringList{"b.htm", "a.htm"}));
    QVERIFY(!e.header()->markPointsUp());
    // The new c.htm takes its place under the kept descending order instead of being appended.
    makeFiles(e.root.path(), {"c.htm"});
    e.reload();
    QCOMPARE(e.rows(), (QStringList{"c.htm", "b.htm", "a.htm"}));
    QVERIFY(!e.header()->markPointsUp());
    // Choosing the folder scans it afresh, the direction turning as at every new root folder.
    e.chooseRootFolder(e.root.path());
    QCOMPARE(e.rows(), (QStringList{"a.htm", "b.htm", "c.htm"}));
    QVERIFY(e.header()->markPointsUp());

    // A project opened in a new editor has rows never sorted there; a Reload keeps them in the
    // order its header shows.
    QTemporaryDir projects;
    const QString file = projects.filePath(QStringLiteral("book.qlp"));
    // Answer for the save dialog that SavPrBut opens, queued ahead of the click.
    e.fake.prompts.fileAnswers << file;
    e.clickButton("SavPrBut");
    QTRY_VERIFY(QFileInfo::exists(file) && !e.form.isBusy());
    Editor opened;
    opened.fake.prompts.fileAnswers << file;
    opened.clickButton("OpenPRBut");
    // The open counts as done once the project file name is set and the form is no longer busy.
    QTRY_VERIFY(opened.form.projectCommands().projectFileName() == file && !opened.form.isBusy());
    QCOMPARE(opened.rows(), (QStringList{"a.htm", "b.htm", "c.htm"}));
    QVERIFY(opened.header()->markPointsUp());
    opened.reload();
    QCOMPARE(opened.rows(), (QStringList{"a.htm", "b.htm", "c.htm"}));
    QVERIFY(opened.header()->markPointsUp());
}

// A click on a new column sorts it ascending; a second click on the same column reverses it.
void TestSourceTabs::headerClicksSort()
{
    Editor e;
    makeFiles(e.root.path(), {"z/a.htm", "b.gif", "y/c.txt"});
    e.choose();
    // Shows the files tab, so the header the clicks are aimed at is on screen.
    e.form.setActiveTab(1);
    // header() hands out a const pointer, but mouse events need a mutable widget.
    auto* header = const_cast<FileListHeader*>(e.header());
    const auto clickHeader = [header](int column) {
        // 20 pixels past the section's left edge and 5 down lands inside that section's label.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 20, 5));
    };
    clickHeader(2);
    // Folder column ascending: "b.gif" has an empty folder, so it sorts ahead of "y\\" and "z\\".
    QCOMPARE(e.rows(), (QStringList{"b.gif", "y\\c.txt", "z\\a.htm"}));
    QCOMPARE(header->markedColumn(), 2);
    QVERIFY(header->markPointsUp());
    clickHeader(2);
    QCOMPARE(e.rows(), (QStringList{"z\\a.htm", "y\\c.txt", "b.gif"}));
    QVERIFY(!header->markPointsUp());
    clickHeader(1);
    // Extension column ascending: gif < htm < txt.
    QCOMPARE(e.rows(), (QStringList{"b.gif", "z\\a.htm", "y\\c.txt"}));
    QVERIFY(header->markPointsUp());
}

// Images alone are listed and ticked, but with no page to offer, AdAll stays off and focus returns
// to the chooser button.
void TestSourceTabs::folderWithoutPages()
{
    Editor e;
    makeFiles(e.root.path(), {"cover.jpg", "pics/one.gif"});
    e.choose();
    QCOMPARE(e.fake.prompts.shown, QStringList{NoPages});
    QCOMPARE(e.rows().size(), 2);
    QVERIFY(e.allTicked());
    QVERIFY(e.find("PageControl1")->isEnabled());
    QVERIFY(!e.find("AdAll")->isEnabled());
    QCOMPARE(e.form.focusWidget(), e.find("HTBut"));
}

// A folder that does not exist is still shown in the path field, yields no rows and is reported
// like a folder without pages, and the tabs are enabled again.
void TestSourceTabs::missingRootFolder()
{
    Editor e;
    const QString gone = e.root.path() + QStringLiteral("/removed");
    e.choose(gone);
    QCOMPARE(e.fake.prompts.shown, QStringList{NoPages});
    QCOMPARE(e.find<QLineEdit>("Edit3")->text(), gone);
    QVERIFY(e.rows().isEmpty());
    QVERIFY(e.find("PageControl1")->isEnabled());
}

void TestSourceTabs::cancelledChooserAndReloadWithoutFolder()
{
    Editor e;
    // With no folder answer queued, the chooser returns nothing, which the form treats as
    // cancelled. Reload then has no folder to scan and asks nothing.
    e.click("HTBut"); // no answer queued: cancelled
    e.click("ReldBut");
    QCOMPARE(e.find<QLineEdit>("Edit3")->text(), QStringLiteral("Not selected"));
    QVERIFY(e.fake.prompts.shown.isEmpty());
    QVERIFY(e.rows().isEmpty());
}

void TestSourceTabs::reloadKeepsTheAuthorsWork_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("after the folder's scan") << false;
    // The file list and the pages come from the project file.
    QTest::newRow("after opening the project") << true;
}

// The author unticks d.htm and pic.gif, sorts by extension, picks b.htm as start page and moves
// c.htm up. After a.htm is deleted and e.htm and new.css appear, Reload must keep all of that work
// and drop only what is gone, as a single undoable step.
void TestSourceTabs::reloadKeepsTheAuthorsWork()
{
    QFETCH(bool, opened);
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm", "c.htm", "d.htm", "pic.gif"});
    e.chooseRootFolder(e.root.path());
    e.clickCheckBox(QStringLiteral("d.htm"));
    e.clickCheckBox(QStringLiteral("pic.gif"));
    auto* header = const_cast<FileListHeader*>(e.header());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(FileListSort::Extention) + 20, 5));
    e.clickTab(2);
    e.clickButton("AdAll");
    auto* start = e.find<QComboBox>("StartBox");
    start->setFocus();
    // The start box begins at index -1 after AdAll, so the first Down selects row 0 and the second
    // selects row 1.
    e.pressKey(Qt::Key_Down); // a.htm
    e.pressKey(Qt::Key_Down); // b.htm
    e.clickEntry("HTMLList", QStringLiteral("c.htm"));
    e.clickButton("UpFil");
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "c.htm", "b.htm"}));
    QCOMPARE(start->currentText(), QStringLiteral("b.htm"));
    QTemporaryDir projects;
    if (opened) {
        const QString file = projects.filePath(QStringLiteral("book.qlp"));
        e.fake.prompts.fileAnswers << file;
        e.clickButton("SavPrBut");
        QTRY_VERIFY(QFileInfo::exists(file) && !e.form.isBusy());
        // Queued before the open, so the yes/no/cancel question it raises is answered No.
        e.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
        e.fake.prompts.fileAnswers << file;
        e.clickButton("OpenPRBut");
        QTRY_VERIFY(e.form.projectCommands().projectFileName() == file && !e.form.isBusy());
    }
    e.clickTab(1);
    const QStringList rowsBefore = e.rows();
    const QStringList before = e.bookState();

    QVERIFY(QFile::remove(e.root.filePath(QStringLiteral("a.htm"))));
    makeFiles(e.root.path(), {"e.htm", "new.css"});
    e.reload();

    // e.htm and new.css are new, a.htm is gone from the folder, and the same a.htm leaves the page
    // list.
    QCOMPARE(e.form.statusText(), QStringLiteral("2 new files, 1 file gone, 1 page gone"));
    QCOMPARE(e.listed("HTMLList"), (QStringList{"c.htm", "b.htm"}));
    QCOMPARE(start->currentText(), QStringLiteral("b.htm"));
    // In [a, c, b] the start page b.htm sat at index 2; once a.htm leaves it sits at index 1. The
    // key stays the upper-cased name.
    QCOMPARE(e.form.settings().pages.startPageIndex, 1);
    QCOMPARE(e.form.settings().pages.startPageKey, QStringLiteral("B.HTM"));
    // Only e.htm is offered: new files come in ticked, while the unticked d.htm stays held back.
    QCOMPARE(e.listed("FirstList"), QStringList{"e.htm"});
    for (const char* file : {"b.htm", "c.htm", "e.htm", "new.css"})
        QVERIFY2(e.ticked(QString::fromLatin1(file)), file);
    for (const char* file : {"d.htm", "pic.gif"})
        QVERIFY2(!e.ticked(QString::fromLatin1(file)), file);
    QCOMPARE(e.header()->markedColumn(), int(FileListSort::Extention));
    QVERIFY(e.header()->markPointsUp());
    QStringList extensions;
    for (const FileRow& row : e.files->fileList().rows())
        extensions << row.extention();
    // The extension column is still marked ascending, so the merged rows, new ones included, must
    // be in that order.
    QVERIFY2(std::is_sorted(extensions.cbegin(), extensions.cend()),
             qPrintable(extensions.join(u' ')));

    // One step takes the Reload back whole, and makes it again.
    const QStringList rowsAfter = e.rows();
    const QStringList after = e.bookState();
    e.clickRowText(QStringLiteral("b.htm")); // the focus in the file list
    // A single undo puts back both the rows and the book state from before the Reload.
    e.pressKey(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!e.form.isBusy());
    QCOMPARE(e.rows(), rowsBefore);
    QCOMPARE(e.bookState(), before);
    // Ctrl+Shift+Z redoes the same Reload as one step.
    e.pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!e.form.isBusy());
    QCOMPARE(e.rows(), rowsAfter);
    QCOMPARE(e.bookState(), after);

    // Nothing new or gone is said so, and changes nothing.
    e.reload();
    QCOMPARE(e.form.statusText(), QStringLiteral("No change: no file new or gone"));
    QCOMPARE(e.bookState(), after);
}

void TestSourceTabs::aReloadThatReadsNothingKeepsTheWork_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the root folder moved away") << "gone";
    // As a mount point is while its drive is not mounted.
    QTest::newRow("the root folder emptied") << "empty";
    QTest::newRow("Stop pressed") << "stop";
    QTest::newRow("Escape pressed") << "escape";
    QTest::newRow("the editor closed") << "close";
}

// A Reload that could not read the root folder, or that the author stopped, has not seen which
// files are gone: the rows it did not reach must not count as gone, nor take their pages along.
void TestSourceTabs::aReloadThatReadsNothingKeepsTheWork()
{
    QFETCH(QString, how);
    Editor e;
    const QString root = e.root.filePath(QStringLiteral("book"));
    QStringList files{"index.htm"};
    for (int folder = 0; folder < 40; ++folder)
        files << QStringLiteral("f%1/a.htm").arg(folder) << QStringLiteral("f%1/b.gif").arg(folder);
    makeFiles(root, files);
    e.chooseRootFolder(root);
    e.clickTab(2);
    e.clickButton("AdAll");
    e.find("StartBox")->setFocus();
    // End picks the last page in the start box, so the start page is not the first entry.
    e.pressKey(Qt::Key_End);
    QVERIFY(!e.find<QComboBox>("StartBox")->currentText().isEmpty());
    e.clickTab(1);
    e.clickCheckBox(e.files->fileList().relativeNameAt(0));
    const QStringList rowsBefore = e.rows();
    const QStringList before = e.bookState();
    const QUndoStack* history = e.form.findChild<QUndoStack*>();
    QVERIFY(history);
    const int stepsBefore = history->count();

    if (how == u"gone" || how == u"empty") {
        // Renaming leaves the root path unreadable; for "empty", a fresh empty folder is made at
        // the same path.
        QVERIFY(QDir().rename(root, root + QStringLiteral("-moved")));
        if (how == u"empty")
            QVERIFY(QDir().mkdir(root));
        e.clickButton("ReldBut");
    } else {
        // Each folder takes 25 ms, so the 41 folders keep the scan running while the test acts.
        qputenv("QUILLORA_SCAN_FOLDER_DELAY_MS", "25");
        e.clickButton("ReldBut");
        QTRY_VERIFY(e.files->fileList().size() > 0);
        QVERIFY(e.files->isScanning());
        if (how == u"stop") {
            e.clickButton("StopBut");
        } else if (how == u"escape") {
            e.pressKey(Qt::Key_Escape);
        } else {
            e.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Cancel;
            // With a scan running, close is refused; the Cancel queued above answers the save
            // question that comes once the scan has stopped.
            QVERIFY(!e.form.close());
        }
    }
    QTRY_VERIFY(!e.files->isScanning() && !e.form.isBusy());
    // Cleared after the wait, so later rows and tests scan at full speed.
    qunsetenv("QUILLORA_SCAN_FOLDER_DELAY_MS");

    QCOMPARE(e.rows(), rowsBefore);
    QCOMPARE(e.bookState(), before);
    // No undo step was pushed, since nothing changed.
    QCOMPARE(history->count(), stepsBefore);
    if (how == u"gone") {
        QCOMPARE(e.form.statusText(),
                 QStringLiteral("Reload could not read the root folder: the file list and the "
                                "pages are as they were"));
        QCOMPARE(e.fake.prompts.shown,
                 QStringList{QStringLiteral("info: The root folder \"%1\" cannot be read: it may "
                                            "have been moved, renamed or removed. The file list "
                                            "and the pages are kept as they were.")
                                 .arg(root)});
    } else if (how == u"empty") {
        QCOMPARE(e.form.statusText(),
                 QStringLiteral("Reload found the root folder empty: the file list and the pages "
                                "are as they were"));
        QCOMPARE(e.fake.prompts.shown,
                 QStringList{QStringLiteral("info: The root folder \"%1\" holds no file now; if "
                                            "it is on a drive, the drive may not be mounted. The "
                                            "file list and the pages are kept as they were.")
                                 .arg(root)});
    } else {
        QCOMPARE(e.form.statusText(),
                 QStringLiteral("Reload stopped: the file list and the pages are as they were"));
        // The closing question follows the stop; Cancel keeps the editor open.
        QTRY_COMPARE(e.fake.prompts.shown,
                     how == u"close" ? QStringList{"yes/no/cancel: Would You like to save project "
                                                   "before exit?"}
                                     : QStringList());
    }
    QVERIFY(e.find("PageControl1")->isEnabled());
}

// Records the form state at each scanProgress signal: while scanning, the tabs and New are
// disabled and Stop is shown ("001"). The final checks show them restored.
void TestSourceTabs::scanHoldsOffTheEditor()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm"});
    e.form.setStatusText(QStringLiteral("before"));
    QStringList seen;
    QObject::connect(e.files, &FilesTab::scanProgress, [&] {
        seen << QString::number(e.find("PageControl1")->isEnabled()) +
                    QString::number(e.find("NewPRBut")->isEnabled()) +
                    QString::number(e.find("StopBut")->isVisible());
        seen << e.form.statusText();
    });
    e.choose();
    // value() returns an empty string when the signal never fired, so a missing signal fails the
    // compare instead of reading out of range.
    QCOMPARE(seen.value(0), QStringLiteral("001"));
    QCOMPARE(seen.value(1), QStringLiteral("Scanning the folder: 1 file found"));
    QVERIFY(e.find("NewPRBut")->isEnabled());
    QVERIFY(!e.find("StopBut")->isVisible());
    QCOMPARE(e.form.statusText(), QStringLiteral("Folder scanned: 1 file listed"));
}

void TestSourceTabs::scanCanBeStopped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop button") << "stop";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("closing the editor") << "close";
}

// 80 files in 40 slow folders; whatever stops the scan, the rows found so far are kept, ticked,
// sorted and offered, and the form stays open.
void TestSourceTabs::scanCanBeStopped()
{
    QFETCH(QString, how);
    Editor e;
    QStringList files;
    for (int folder = 0; folder < 40; ++folder)
        files << QStringLiteral("f%1/a.htm").arg(folder) << QStringLiteral("f%1/b.gif").arg(folder);
    makeFiles(e.root.path(), files);
    // Each folder takes a while, so the scan is still running when the author acts.
    qputenv("QUILLORA_SCAN_FOLDER_DELAY_MS", "25");
    e.fake.prompts.folderAnswers << e.root.path();
    e.click("HTBut");
    QTRY_VERIFY(e.files->fileList().size() > 0);
    QVERIFY(e.files->isScanning());

    if (how == "stop") {
        auto* stop = e.find<QAbstractButton>("StopBut");
        QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
    } else if (how == "escape") {
        // Escape goes to the focused widget, or to the form when nothing has focus.
        QTest::keyClick(e.form.focusWidget() ? e.form.focusWidget() : &e.form, Qt::Key_Escape);
    } else {
        e.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Cancel;
        // The save question has not been asked yet; it only follows once the scan has ended.
        QVERIFY(!e.form.close()); // refused for now: the scan stops first
        QVERIFY(e.fake.prompts.shown.isEmpty());
    }
    QTRY_VERIFY(!e.files->isScanning() && !e.form.isBusy());
    qunsetenv("QUILLORA_SCAN_FOLDER_DELAY_MS");

    const qsizetype kept = e.files->fileList().size();
    // Strictly between none and all 80, so the scan really was cut short and its partial result
    // was kept.
    QVERIFY2(kept > 0 && kept < 80, qPrintable(QString::number(kept)));
    QVERIFY(e.allTicked());
    QCOMPARE(e.form.statusText(), QStringLiteral("Scan stopped: %1 files listed").arg(kept));
    QVERIFY(e.find("PageControl1")->isEnabled());
    QVERIFY(!e.find("StopBut")->isVisible());
    // What was found is sorted and offered as pages, as after a whole scan.
    QCOMPARE(e.listed("FirstList").size(), e.files->fileList().tickedPageNames().size());
    if (how == "close")
        QTRY_COMPARE(e.fake.prompts.shown,
                     QStringList{"yes/no/cancel: Would You like to save project before exit?"});
    else
        QVERIFY(e.fake.prompts.shown.isEmpty());
    QVERIFY(e.form.isVisible());
}

// Names are made with POSIX open on raw bytes, so they reach the disk exactly as written. One name
// holds a byte that is not UTF-8 and the other holds a backslash, so the scan leaves out both and
// counts them.
void TestSourceTabs::scanReportsWhatItLeftOut()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm"});
    ::close(::open((QFile::encodeName(e.root.path()) + "/bad\xff.htm").constData(),
                   O_CREAT | O_WRONLY, 0644));
    ::close(::open((QFile::encodeName(e.root.path()) + "/x\\y.htm").constData(), O_CREAT | O_WRONLY,
                   0644));
    e.choose();
    QCOMPARE(e.rows(), QStringList{"a.htm"});
    QCOMPARE(
        e.form.statusText(),
        QStringLiteral("2 names left out (not UTF-8, or holding a backslash or a line break)"));
    // The tree is removed by its encoded byte path before the fixture is destroyed.
    std::filesystem::remove_all(
        std::filesystem::path(QFile::encodeName(e.root.path()).toStdString()));
}

// A chosen path holding a backslash is refused with one prompt, and no root folder is set.
void TestSourceTabs::rootFolderThatCannotBeHeld()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm"});
    e.choose(QStringLiteral("/tmp/a\\b"));
    QCOMPARE(e.fake.prompts.shown.size(), 1);
    QVERIFY(e.fake.prompts.shown.first().contains("cannot be a book's root folder"));
    QCOMPARE(e.find<QLineEdit>("Edit3")->text(), QStringLiteral("Not selected"));
}

void TestSourceTabs::headerClickKeepsTheSelection()
{
    Editor e;
    QStringList files;
    // 200 files p000 to p199, odd numbers .htm and even numbers .txt, so p199 is .htm and comes
    // first under Name descending.
    for (int i = 0; i < 200; ++i)
        files
            << QStringLiteral("p%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "htm" : "txt");
    makeFiles(e.root.path(), files);
    e.choose();
    e.form.setActiveTab(1);
    auto* view = e.find<QTreeView>("FileListV");
    // The first row in view is p199.htm (Name descending); pick it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 1)).center());
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(e.files->fileList().relativeNameAt(0), QStringLiteral("p199.htm"));

    auto* header = const_cast<FileListHeader*>(e.header());
    // Name is already marked descending, so this click turns it ascending and p199.htm moves from
    // row 0 to row 199.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, 5)); // Name ascending
    const int row = view->currentIndex().row();
    QCOMPARE(e.files->fileList().relativeNameAt(row), QStringLiteral("p199.htm"));
    QCOMPARE(row, 199);
    QVERIFY(view->selectionModel()->isRowSelected(row));
    // The current row stays selected and is scrolled into view after the sort moves it.
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

// AdAll moves every offered page across in ascending order and leaves the start box unchosen.
// Picking a start page stores its index and upper-cased key; moving or removing pages keeps the
// start page on the same name.
void TestSourceTabs::pagesTabShowsTheEditorState()
{
    Editor e;
    makeFiles(e.root.path(), {"c.htm", "a.htm", "b.htm"});
    e.choose();
    e.form.setActiveTab(2);
    e.click("AdAll");

    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm", "c.htm"}));
    auto* start = e.find<QComboBox>("StartBox");
    QCOMPARE(start->count(), 3);
    QCOMPARE(start->currentIndex(), -1);
    QCOMPARE(e.find<QLabel>("TotLab")->text(), QStringLiteral("Ebook pages: 3"));
    // With nothing left to add, AdAll is disabled and focus passes to RemAll.
    QCOMPARE(e.form.focusWidget(), e.find("RemAll"));
    QCOMPARE(e.find<QListView>("HTMLList")->currentIndex().row(), 0);
    QCOMPARE(e.find("HTMLList")->toolTip(), QStringLiteral("a.htm"));
    for (const char* on : {"RemAll", "Rem", "UpFil", "DownFil"})
        QVERIFY2(e.find(on)->isEnabled(), on);
    for (const char* off : {"AdAll", "Ad"})
        QVERIFY2(!e.find(off)->isEnabled(), off);

    // The author picks the start page from the drop-down.
    start->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, so the
    // test emits it to reach the editor's handler.
    emit start->activated(1);
    QCOMPARE(start->toolTip(), QStringLiteral("b.htm"));
    QCOMPARE(e.form.settings().pages.startPageIndex, 1);
    QCOMPARE(e.form.settings().pages.startPageKey, QStringLiteral("B.HTM"));

    // Moving a page keeps the start page on its page.
    auto* pageList = e.find<QListView>("HTMLList");
    QTest::mouseClick(pageList->viewport(), Qt::LeftButton, {},
                      pageList->visualRect(pageList->model()->index(2, 0)).center());
    e.click("UpFil");
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "c.htm", "b.htm"}));
    QCOMPARE(pageList->currentIndex().row(), 1);
    QCOMPARE(start->currentText(), QStringLiteral("b.htm"));
    // Moving c.htm up puts b.htm last, so the stored index follows it from 1 to 2.
    QCOMPARE(e.form.settings().pages.startPageIndex, 2);
    QCOMPARE(e.form.settings().pages.startPageKey, QStringLiteral("B.HTM"));

    // Removes the current entry, c.htm at row 1, back to the offered list; b.htm stays the start
    // page.
    e.click("Rem");
    QCOMPARE(e.listed("FirstList"), QStringList{"c.htm"});
    QCOMPARE(e.form.focusWidget(), e.find("Rem"));
    QCOMPARE(start->count(), 2);
    QCOMPARE(start->currentText(), QStringLiteral("b.htm"));
}

void TestSourceTabs::newProjectEmptiesBothTabs()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm"});
    e.choose();
    e.click("AdAll");
    // Resets the project directly: the path field, both lists and the start box empty, and the
    // four move buttons are disabled.
    e.form.projectCommands().resetProject();
    QCOMPARE(e.find<QLineEdit>("Edit3")->text(), QStringLiteral("Not selected"));
    QVERIFY(e.rows().isEmpty());
    QVERIFY(e.listed("FirstList").isEmpty() && e.listed("HTMLList").isEmpty());
    QCOMPARE(e.find<QComboBox>("StartBox")->count(), 0);
    for (const char* off : {"AdAll", "Ad", "RemAll", "Rem"})
        QVERIFY2(!e.find(off)->isEnabled(), off);
    // The arrows are left as they were.
    QVERIFY(e.find("UpFil")->isEnabled());
    // The sort state outlives a new project: the next scan turns the direction once more.
    makeFiles(e.root.path(), {"c.htm"});
    e.choose();
    // The last sort was descending, so this scan of a new root turns it ascending.
    QVERIFY(e.header()->markPointsUp());
}

void TestSourceTabs::addMovesOnlyWhatIsSelected()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm"});
    e.choose();
    e.form.setActiveTab(2);
    auto* available = e.find<QListView>("FirstList");
    // Row 1 of the offered list is b.htm, since offered pages are sorted ascending.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                      available->visualRect(available->model()->index(1, 0)).center());
    QVERIFY(e.find("Ad")->isEnabled());
    QCOMPARE(available->toolTip(), QStringLiteral("b.htm"));

    // A click below the entries clears the selection; "Add >>" then moves nothing.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                      QPoint(5, available->viewport()->height() - 5));
    // Nothing is selected, so Ad leaves both lists as they were.
    e.click("Ad");
    QCOMPARE(e.listed("FirstList").size(), 2);
    QVERIFY(e.listed("HTMLList").isEmpty());

    QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                      available->visualRect(available->model()->index(0, 0)).center());
    e.click("Ad");
    QCOMPARE(e.listed("HTMLList"), QStringList{"a.htm"});
    QCOMPARE(e.find<QLabel>("TotLab")->text(), QStringLiteral("Ebook pages: 1"));
}

// Adding b.htm after a.htm was made start page must not move the start page: a.htm stays at index
// 0.
void TestSourceTabs::addKeepsTheStartPage()
{
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.htm"});
    e.chooseRootFolder(e.root.path());
    e.clickTab(2);
    e.clickEntry("FirstList", QStringLiteral("a.htm"));
    e.clickButton("Ad");
    auto* start = e.find<QComboBox>("StartBox");
    start->setFocus();
    e.pressKey(Qt::Key_Down);
    QCOMPARE(start->currentText(), QStringLiteral("a.htm"));

    e.clickEntry("FirstList", QStringLiteral("b.htm"));
    e.clickButton("Ad");
    QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm"}));
    QCOMPARE(start->currentText(), QStringLiteral("a.htm"));
    QCOMPARE(e.form.settings().pages.startPageIndex, 0);
}

void TestSourceTabs::tooltipsShowNamesAsSpelled()
{
    Editor e;
    // A name that looks like markup: tooltips are read as rich text, so it has to be escaped for
    // the plain text to come back unchanged.
    makeFiles(e.root.path(), {"<b>big.htm"});
    e.choose();
    e.form.setActiveTab(2);
    e.click("AdAll"); // the click on the page list picks its first entry
    auto* start = e.find<QComboBox>("StartBox");
    start->setCurrentIndex(0);
    emit start->activated(0);
    for (const char* list : {"HTMLList", "StartBox"}) {
        QTextDocument shown;
        // Parsing the tooltip as HTML and reading back its plain text must give the name as
        // spelled.
        shown.setHtml(e.find(list)->toolTip());
        QCOMPARE(shown.toPlainText(), QStringLiteral("<b>big.htm"));
    }
}

// A line from before the scan, the start-up hint or the end of a build, gives way to the scan's.
void TestSourceTabs::theStatusLineTellsTheLastScan()
{
    // Before any scan, the status line shows the start-up hint.
    Editor e;
    makeFiles(e.root.path(), {"a.htm", "b.txt"});
    QCOMPARE(e.form.statusText(),
             QStringLiteral("Select first the folder with your HTML or TXT files"));
    e.choose();
    QCOMPARE(e.form.statusText(), QStringLiteral("Folder scanned: 2 files listed"));
    // A build's status line is replaced by the next scan's summary.
    e.form.setStatusText(QStringLiteral("Ebook not built: stopped"));
    makeFiles(e.root.path(), {"c.htm"});
    e.choose();
    QCOMPARE(e.form.statusText(), QStringLiteral("Folder scanned: 3 files listed"));
}

// QTEST_MAIN supplies main and runs the slots. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestSourceTabs)
#include "tst_sourcetabs.moc"
