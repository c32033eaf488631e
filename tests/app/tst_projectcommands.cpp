/*
 * Tests the editor's New, Open, Save and Exit commands, the question asked before closing and the
 * open at start-up, against temporary folders, with every dialog and question answered from queues
 * on the fake platform. Editor extends StartedEditor so each click or save waits until the form is
 * no longer busy, because saves and opens run on a worker and finish later. Commands drives
 * ProjectCommands alone over FakeProjectView, which records hold-off and status instead of a
 * window. Files are compared byte for byte with GardenNotesFile, and DiskFull, permissions and
 * removed folders make writes fail so the old file can be checked.
 */
#include "app/ProjectCommands.h"
#include "platform/core/NativeFile.h"
#include "project/core/ProductInfo.h"
#include "sources/core/ProjectFileIO.h"
#include "sources/ui/FileListHeader.h"
#include "sources/ui/FilesTab.h"
#include "support/SettingsDiff.h"
#include "support/StartedEditor.h"
#include "support/WithoutRootOverride.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// New, Open and Save, the save on closing and the open at start-up, through the editor's own
// windows with the desktop faked: what reaches the disk, byte for byte, and what comes back.
class TestProjectCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void gardenNotesByteForByte();
    void everySettingAndListComesBack();
    void ticksLandOnTheirRowsWhateverTheSort();
    void saveAsksForANameOnce();
    void newSavesANamedProjectThenResets();
    void openOffersToSaveFirst();
    void cancellingTheOpenDialogKeepsTheProject();
    void savingOverAFileReplacesItWhole();
    void aNameThatGetsItsEndingAsksBeforeReplacing_data();
    void aNameThatGetsItsEndingAsksBeforeReplacing();
    void multiLineTextsKeepEveryCharacter();
    void openingAFileThatIsNotThereNamesTheProject();
    void commandLineOpen();
    void commandLineOpenOfAFileThatCannotBeRead();
    void closing_data();
    void closing();
    void saveAndOpenReturnAtOnce_data();
    void saveAndOpenReturnAtOnce();
    void closingDuringASaveOrOpenWaitsForIt_data();
    void closingDuringASaveOrOpenWaitsForIt();
    void aFailedSaveKeepsTheOldFile_data();
    void aFailedSaveKeepsTheOldFile();
    void aSaveThatFailsOffersAnotherPlace_data();
    void aSaveThatFailsOffersAnotherPlace();
    void replacingTheProjectCanBeTakenBack_data();
    void replacingTheProjectCanBeTakenBack();
    void aFileThatCannotBeReadIsReported();
    void aFileThatIsNoProjectIsNotOpened_data();
    void aFileThatIsNoProjectIsNotOpened();
    void aNameThatIsNotUtf8OpensAndSavesThatFile();
    void brokenPicturesAndColoursStopNothing();
    void theClosingQuestionNeedsNoWindow_data();
    void theClosingQuestionNeedsNoWindow();
    void aCloseDuringASaveFollowsIt_data();
    void aCloseDuringASaveFollowsIt();
    void unsavedChangesAreWhatTheFileLacks_data();
    void unsavedChangesAreWhatTheFileLacks();
    void theCaptionNamesTheProject_data();
    void theCaptionNamesTheProject();

private:
    // One folder for every test of this class; tests that damage their folder or must not see
    // others' files make a QTemporaryDir of their own.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

namespace {

// Returns the marker text rather than an empty array when the file cannot be opened, so a missing
// file never equals an expected empty or short content.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// QVERIFY here returns from this helper only; the calling test goes on after a failed open and
// fails on its own checks.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The example project of the file format: its root folder, four rows, two pages, a start
// message and a navy toolbar, with Linux paths and addresses of our own.
ProjectSettings gardenNotes(const ProjectSettings& newProject)
{
    ProjectSettings s = newProject;
    s.general.bookTitle = QStringLiteral("Garden Notes");
    s.general.pageTitleInCaption = true;
    s.general.browserNavigation = true;
    s.general.aboutText = QStringLiteral("Garden Notes\nSecond edition");
    s.general.email = QStringLiteral("ann@garden.example");
    s.general.webAddress = QStringLiteral("https://garden.example");
    s.general.showEmail = true;
    s.general.showWebAddress = false;
    s.general.startSplash.type = SplashType::Message;
    s.general.startSplash.message = QStringLiteral("Welcome!");
    s.general.startSplash.messageSeconds = QStringLiteral("5");
    s.general.startSplash.messageClosesOnClick = true;
    s.general.closeSplash.type = SplashType::None;
    s.pages.rootFolder = QStringLiteral("/home/ann/Books/Garden");
    s.pageList = QStringList{"index.htm", "notes.txt"};
    s.pages.startPageIndex = 0;
    s.pages.startPageKey = QStringLiteral("INDEX.HTM");
    s.availablePages = QStringList{"about.htm"};
    s.foundFiles = QStringList{"about.htm", "index.htm", "notes.txt", "pics\\rose.jpg"};
    // Ticks on rows 0 to 2 of foundFiles become FileCheckV entries 0, 1 and 2; row 3 has no tick
    // and no entry.
    s.tickedRows = QList<int>{0, 1, 2};
    s.toolBar.greyUntilHovered = true;
    s.toolbarColor.custom = true;
    s.toolbarColor.text = QStringLiteral("clNavy");
    // Separators are stored one-based: indexes 1 and 5 appear in the file as Sep2 and Sep6.
    s.separators[1] = s.separators[5] = true;
    s.toolBar.logoLink = QStringLiteral("https://garden.example/logo");
    s.compile.bookFileName = QStringLiteral("Garden Notes");
    s.compile.outputFolder = QStringLiteral("/home/ann/books");
    s.compile.compression = Compression::Medium;
    return s;
}

// The expected bytes: every line ends in CRLF, each section ends with an empty line, a line break
// inside a text is stored as ^~, and Count holds the last index rather than the number of entries,
// so two pages give Count=1 and four found files give Count=3.
const QByteArray GardenNotesFile = "[General]\r\n"
                                   "Caption=Garden Notes\r\n"
                                   "PageNames=YES\r\n"
                                   "Brows=YES\r\n"
                                   "CustomWidth=800\r\n"
                                   "CustomHeight=600\r\n"
                                   "About=Garden Notes^~Second edition\r\n"
                                   "Email=ann@garden.example\r\n"
                                   "URL=https://garden.example\r\n"
                                   "MailBox=YES\r\n"
                                   "StartMess=YES\r\n"
                                   "StartMessText=Welcome!\r\n"
                                   "StartMessCount=5\r\n"
                                   "StartMessClick=YES\r\n"
                                   "\r\n"
                                   "[Pages]\r\n"
                                   "Path=/home/ann/Books/Garden\r\n"
                                   "StartText=0\r\n"
                                   "StartPage=INDEX.HTM\r\n"
                                   "\r\n"
                                   "[HTMLFiles]\r\n"
                                   "0=index.htm\r\n"
                                   "1=notes.txt\r\n"
                                   "Count=1\r\n"
                                   "\r\n"
                                   "[FirstList]\r\n"
                                   "0=about.htm\r\n"
                                   "Count=0\r\n"
                                   "\r\n"
                                   "[FileListV]\r\n"
                                   "0=about.htm\r\n"
                                   "1=index.htm\r\n"
                                   "2=notes.txt\r\n"
                                   "3=pics\\rose.jpg\r\n"
                                   "Count=3\r\n"
                                   "\r\n"
                                   "[FileCheckV]\r\n"
                                   "0=YES\r\n"
                                   "1=YES\r\n"
                                   "2=YES\r\n"
                                   "\r\n"
                                   "[ToolBar]\r\n"
                                   "Reload=NO\r\n"
                                   "Stop=NO\r\n"
                                   "Find=NO\r\n"
                                   "COLORBUTTONS=YES\r\n"
                                   "LogoText=https://garden.example/logo\r\n"
                                   "\r\n"
                                   "[BUTCAPTIONS]\r\n"
                                   "Back=Back\r\n"
                                   "Forw=Forward\r\n"
                                   "Reld=Reload\r\n"
                                   "Stop=Stop\r\n"
                                   "Home=Start Page\r\n"
                                   "Prnt=Print\r\n"
                                   "Find=Find\r\n"
                                   "Abut=About\r\n"
                                   "Exit=Exit\r\n"
                                   "\r\n"
                                   "[TOOLS]\r\n"
                                   "Color=clNavy\r\n"
                                   "\r\n"
                                   "[SEPARATORS]\r\n"
                                   "Sep2=YES\r\n"
                                   "Sep6=YES\r\n"
                                   "\r\n"
                                   "[Compile]\r\n"
                                   "ExeName=Garden Notes\r\n"
                                   "PathName=/home/ann/books\r\n"
                                   "Compression=2\r\n"
                                   "\r\n";

// Files may grow to a few bytes and no further while this lives, as on a disk that is full.
struct DiskFull {
    // The limits in force before, put back by the destructor.
    rlimit before{};
    DiskFull()
    {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the test
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit tiny = before;
        // RLIMIT_FSIZE holds for the whole process, so the worker thread that writes the project
        // is bound too; 64 bytes is less than any saved project, so the write fails part-way.
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~DiskFull() { setrlimit(RLIMIT_FSIZE, &before); }
};

// A command's save or open runs on a worker and goes on when it has ended; the test looks once
// the window is free again.
void waitForTheCommand(const MainWindow& form)
{
    // QTRY_VERIFY processes events while it polls, so the worker's result can be delivered and the
    // command finish; it fails after Qt's default timeout.
    QTRY_VERIFY(!form.isBusy());
}

// An editor that saves to and opens from the names the test queues.
struct Editor : StartedEditor {
    // Waits after every click, so a test reads files, prompts and status only once the command's
    // work has ended.
    void click(const char* button) const
    {
        StartedEditor::click(button);
        waitForTheCommand(form);
    }
    // The name is queued before save() so the fake answers the save dialog with it; a project that
    // already has a file asks no dialog.
    void saveAs(const QString& path)
    {
        fake.prompts.fileAnswers << path;
        form.projectCommands().save();
        waitForTheCommand(form);
    }
    // The answer to "Save current project?", which comes only when the project has changes.
    void open(const QString& path, std::optional<Prompts::Answer> answer = std::nullopt)
    {
        if (answer)
            fake.prompts.yesNoCancelAnswers << *answer;
        fake.prompts.fileAnswers << path;
        click("OpenPRBut");
    }
    // A change, as the author makes one.
    void typeTitle(const QString& text) const
    {
        // Select-all then key clicks replaces the title through key events, as an author's typing
        // does, unlike the setText calls elsewhere.
        auto* title = find<QLineEdit>("CaptionEdit");
        title->selectAll();
        QTest::keyClicks(title, text);
    }
    QString status() const { return form.statusText(); }
    // The page tabs are disabled while a command works, so this also tells whether the editor is
    // free again.
    bool tabsEnabled() const { return find<QTabWidget>("PageControl1")->isEnabled(); }
};

// The editor as the project commands see it: the project in a plain struct, no window.
struct FakeProjectView : ProjectView {
    // Starts as a new project; tests change it directly, and the commands see each change through
    // settings().
    ProjectSettings project = newProjectSettings();
    QString status;
    // The last value passed to holdOff: true while the commands keep the editor from being used.
    bool held = false;

    ProjectSettings settings() const override { return project; }
    ProjectSettings newProjectSettings() const override
    {
        // A fixed documents folder, so the new project does not depend on the machine running the
        // test.
        return ProjectSettings::defaults(QStringLiteral("/home/author/Documents"), {}, {});
    }
    FileListSort fileListSort() const override { return {}; }
    void showProject(const ProjectSettings& settings) override { project = settings; }
    void showLoaded(LoadedProject& loaded) override { project = loaded.settings; }
    void holdOff(bool hold) override { held = hold; }
    void setStatusText(const QString& text) override { status = text; }
};

// The project commands alone, over the fake editor and scripted prompts.
struct Commands {
    FakePrompts prompts;
    FakeProjectView view;
    ProjectCommands commands{prompts, view};
    // Counts closeRequested emissions, so a test can tell whether the commands asked for the close
    // and how often.
    QSignalSpy closes{&commands, &ProjectCommands::closeRequested};
};

} // namespace

void TestProjectCommands::initTestCase()
{
    // Every path() in this class lies inside this folder.
    QVERIFY(m_dir.isValid());
}

void TestProjectCommands::gardenNotesByteForByte()
{
    const QString first = path(QStringLiteral("garden.qlp"));
    {
        Editor editor;
        // The form's own settings serve as the new project, so the fields gardenNotes leaves alone
        // match what a fresh editor holds.
        editor.form.showProject(gardenNotes(editor.form.settings()));
        editor.saveAs(first);
    }
    QCOMPARE(contents(first), GardenNotesFile);
    // Checks the constant itself, so adding or dropping a line in it fails here rather than only
    // in the comparison.
    QCOMPARE(GardenNotesFile.count("\r\n"), 71);

    // Read into a fresh editor and saved again: the same bytes, the output folder aside, which
    // an open takes from where the file lies.
    const QString again = path(QStringLiteral("again.qlp"));
    {
        Editor editor;
        // No answer is queued: the fresh editor has no changes, so no question comes before the
        // open.
        editor.open(first);
        editor.form.projectCommands().save(); // named by the open: no dialog
        waitForTheCommand(editor.form);
        // Only the open's dialog was used; the save wrote to the name the open gave the project.
        QCOMPARE(editor.fake.prompts.dialogs.size(), 1);
        // The file just written back is moved to its own name so the comparison below reads it
        // while first no longer exists.
        QVERIFY(QFile::rename(first, again));
    }
    QByteArray expected = GardenNotesFile;
    // The only expected difference: PathName now holds the folder the file was opened from.
    expected.replace("PathName=/home/ann/books", "PathName=" + m_dir.path().toUtf8());
    QCOMPARE(contents(again), expected);
}

void TestProjectCommands::everySettingAndListComesBack()
{
    const QString file = path(QStringLiteral("every.qlp"));
    ProjectSettings saved;
    {
        Editor editor;
        const ProjectSettings newProject = editor.form.settings();
        ProjectSettings s = gardenNotes(newProject);
        // A title with non-ASCII characters checks that texts go to the file and come back without
        // loss.
        s.general.bookTitle = QStringLiteral("Été = summer");
        s.general.icon.clear();
        s.general.contextMenuAllowed = true;
        s.general.windowWidth = QStringLiteral("1024");
        s.general.showWebAddress = true;
        // A picture splash keeps only its picture half in the file; the message half is a new
        // project's when it comes back.
        s.general.startSplash = newProject.general.startSplash;
        s.general.startSplash.type = SplashType::Image;
        s.general.startSplash.pictureClosesOnClick = false;
        s.general.closeSplash.type = SplashType::Message;
        s.general.closeSplash.message = QStringLiteral("Bye\nnow");
        // Nine buttons, the first and the last hidden.
        s.toolBar.buttonShown = {false, true, true, true, true, true, true, true, false};
        s.toolBar.showCaptions = s.toolBar.bigButtons = s.toolBar.raisedButtons = true;
        s.buttonCaptions[4] = QStringLiteral("Home");
        s.toolbarColor.text = QStringLiteral("$00C08040");
        s.compile.compression = Compression::Good;
        s.separators[0] = false; // no separator after a hidden button survives
        editor.form.showProject(s);
        // Taken from the form after showProject, so whatever the form itself adjusts, such as the
        // separator after the hidden first button, is in the expectation.
        saved = editor.form.settings();
        editor.saveAs(file);
    }
    Editor editor;
    editor.open(file);
    ProjectSettings expected = saved;
    // Set as after any open: the output folder becomes the folder holding the file.
    expected.compile.outputFolder = m_dir.path();
    // settingsDiff spells out the fields that differ when the comparison fails.
    QVERIFY2(editor.form.settings() == expected,
             qPrintable(settingsDiff(editor.form.settings(), expected)));
    QVERIFY(editor.form.projectCommands().hasProjectFile());
    QCOMPARE(editor.form.projectCommands().projectFileName(), file);
    // The status names the file in lower case.
    QCOMPARE(editor.status(), QStringLiteral("project ") + file.toLower());
    QVERIFY(editor.tabsEnabled());
    // An opened project offers the move buttons whatever its lists hold.
    for (const char* button : {"AdAll", "RemAll", "UpFil", "DownFil"})
        QVERIFY2(editor.find(button)->isEnabled(), button);
}

void TestProjectCommands::ticksLandOnTheirRowsWhateverTheSort()
{
    const QString file = path(QStringLiteral("ticks.qlp"));
    // Three rows with a tick on file row 1 only, which is a.htm.
    write(file, "[FileListV]\r\n0=b.htm\r\n1=a.htm\r\n2=c.htm\r\nCount=2\r\n"
                "[FileCheckV]\r\n1=YES\r\n");
    Editor editor;
    auto* header = editor.find<FileListHeader>("FileListVHeader");
    editor.form.setActiveTab(1);
    // Clicking the first column's header sorts the list before the open, so the rows arrive into a
    // sorted view.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, 5));
    editor.open(file);
    const FileList& list = editor.find<FilesTab>("TabSheet2")->fileList();
    QStringList shown;
    for (const FileRow& row : list.rows())
        shown << row.relativeName() + (row.ticked ? QStringLiteral(" ticked") : QString());
    // The rows come out sorted c, b, a by that column, and the tick follows a.htm to the last row
    // rather than staying on row 1.
    QCOMPARE(shown, (QStringList{"c.htm", "b.htm", "a.htm ticked"}));
}

void TestProjectCommands::saveAsksForANameOnce()
{
    Editor editor;
    const QString typed = path(QStringLiteral("named"));
    editor.saveAs(typed);
    // The typed name had no ending, so the save appended .qlp.
    const QString file = typed + QStringLiteral(".qlp");
    QCOMPARE(editor.fake.prompts.dialogs,
             QStringList{"Select the filename to save the project... | Quillora Project "
                         "(*.qlp)|*.qlp"});
    QVERIFY(QFile::exists(file));
    QVERIFY(editor.form.projectCommands().hasProjectFile());
    QCOMPARE(editor.status(),
             QStringLiteral("project ") + file.toLower() + QStringLiteral(" saved"));

    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Second"));
    editor.click("SavPrBut");
    // The project has a name now, so the second save asks no dialog.
    QCOMPARE(editor.fake.prompts.dialogs.size(), 1);
    QVERIFY(contents(file).contains("Caption=Second\r\n"));

    // New forgets the name, without a question once all is saved; the save dialog starts at the
    // name chosen in it last.
    editor.click("NewPRBut");
    // The project was just saved, so New asks nothing before it resets.
    QVERIFY(editor.fake.prompts.shown.filter(QStringLiteral("Save current project?")).isEmpty());
    QVERIFY(!editor.form.projectCommands().hasProjectFile());
    editor.click("SavPrBut");
    // The first save dialog started empty; the one after New starts at the file chosen before.
    QCOMPARE(editor.fake.prompts.dialogStarts, (QStringList{QString(), file}));
}

void TestProjectCommands::newSavesANamedProjectThenResets()
{
    const QString file = path(QStringLiteral("new.qlp"));
    Editor editor;
    editor.saveAs(file);
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Kept"));
    // Yes to the question New asks, since the title was changed after the save.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Yes;
    editor.click("NewPRBut");
    QCOMPARE(editor.fake.prompts.shown.last(),
             QStringLiteral("yes/no/cancel: Save current project?"));
    // The save that Yes caused went to the project's file without a dialog.
    QCOMPARE(editor.fake.prompts.dialogs.size(), 1);
    QVERIFY(contents(file).contains("Caption=Kept\r\n"));
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), ProjectSettings::DefaultTitle);
    QVERIFY(editor.form.projectCommands().projectFileName().isEmpty());
}

void TestProjectCommands::openOffersToSaveFirst()
{
    Editor editor;
    editor.typeTitle(QStringLiteral("Changed"));
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Yes;
    // The first file answer goes to the save dialog that Yes opens; the empty one then cancels the
    // open dialog.
    editor.fake.prompts.fileAnswers << path(QStringLiteral("first.qlp")) << std::nullopt;
    editor.click("OpenPRBut");
    // The order of the two titles shows the save came before the open.
    QCOMPARE(editor.fake.prompts.dialogs,
             (QStringList{"Select the filename to save the project... | Quillora Project "
                          "(*.qlp)|*.qlp",
                          "Select the Quillora Project file to open... | Quillora Project "
                          "(*.qlp)|*.qlp"}));
}

void TestProjectCommands::cancellingTheOpenDialogKeepsTheProject()
{
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Kept"));
    const ProjectSettings before = editor.form.settings();
    // No leaves the changes unsaved, and the open dialog is then cancelled, so nothing may change.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
    editor.fake.prompts.fileAnswers << std::nullopt;
    editor.click("OpenPRBut");
    QCOMPARE(editor.form.settings(), before);
}

void TestProjectCommands::savingOverAFileReplacesItWhole()
{
    const QString file = path(QStringLiteral("replace.qlp"));
    // An old file with a section a project never has, to show the save does not merge into it.
    write(file, "[Old]\r\nOnly=here\r\n");
    Editor editor;
    editor.saveAs(file);
    QVERIFY(!contents(file).contains("Only=here"));
    QVERIFY(contents(file).startsWith("[General]\r\nCaption="));
}

void TestProjectCommands::aNameThatGetsItsEndingAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

void TestProjectCommands::aNameThatGetsItsEndingAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    QTemporaryDir dir;
    // The chosen name Vol.2 has a dot but not the project ending, so .qlp is appended and the
    // result names this existing file.
    const QString file = dir.filePath(QStringLiteral("Vol.2.qlp"));
    const QByteArray old = "[General]\r\nCaption=Volume two\r\n";
    write(file, old);
    Editor editor;
    // The answer to the replace question: true writes over the old file, false keeps it.
    editor.fake.prompts.yesNoAnswers << replace;
    editor.saveAs(dir.filePath(QStringLiteral("Vol.2")));
    QCOMPARE(
        editor.fake.prompts.shown,
        QStringList{
            QStringLiteral("yes/no: %1 already exists.\nDo you want to replace it?").arg(file)});
    // Worked through for the kept row: replace is false, so the old bytes must still be there.
    QCOMPARE(contents(file) == old, !replace);
    // Only a replaced file becomes the project's file; a refusal leaves the project unnamed.
    QCOMPARE(editor.form.projectCommands().hasProjectFile(), replace);
}

// What toPlainText() would change, a non-breaking space, comes back from the text boxes as it
// was read.
void TestProjectCommands::multiLineTextsKeepEveryCharacter()
{
    const QString file = path(QStringLiteral("nbsp.qlp"));
    // The ^~ marks line breaks in the about text, as in GardenNotesFile.
    const QByteArray stored = "[General]\r\nCaption=Notes\r\nAbout=Bienvenue\xa0!^~x\r\n"
                              "StartMess=YES\r\nStartMessText=Salut\xa0!\r\n";
    write(file, stored);
    Editor editor;
    editor.open(file);
    // Saves to the file just opened, then its bytes are searched for the unchanged texts.
    editor.click("SavPrBut");
    const QByteArray saved = contents(file);
    QVERIFY2(saved.contains("About=Bienvenue\xa0!^~x\r\n"), saved.constData());
    QVERIFY2(saved.contains("StartMessText=Salut\xa0!\r\n"), saved.constData());
}

void TestProjectCommands::openingAFileThatIsNotThereNamesTheProject()
{
    const QString file = path(QStringLiteral("later.qlp"));
    Editor editor;
    // The typed name has no ending; the file that must not exist yet is later.qlp.
    editor.open(path(QStringLiteral("later")));
    QCOMPARE(editor.status(),
             QStringLiteral("project %1 is new: Save Project writes it").arg(file.toLower()));
    // An untouched new project has nothing to keep: no question before the open.
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QVERIFY(editor.form.projectCommands().hasProjectFile());
    QCOMPARE(editor.form.projectCommands().projectFileName(), file);
    // The page list holds one empty entry, not none.
    QCOMPARE(editor.form.settings().pageList, QStringList{QString()});
    editor.click("SavPrBut");
    QVERIFY(QFile::exists(file));
    QCOMPARE(editor.fake.prompts.dialogs.size(), 1);
    // The one dialog was the open's, started empty; the save needed no dialog.
    QCOMPARE(editor.fake.prompts.dialogStarts, QStringList{QString()});
    // Removed because the folder is shared with the other tests of this class.
    QFile::remove(file);
}

void TestProjectCommands::commandLineOpen()
{
    // QTemporaryDir replaces the Xs; the space and capitals check that the folder field shows the
    // path as it is, not lower-cased like the status.
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("Mixed Case XXXXXX")));
    const QString file = dir.filePath(QStringLiteral("Start.qlp"));
    write(file, "[General]\r\nCaption=From the command line\r\n");
    FakePlatform fake;
    Startup startup(fake.platform);
    MainWindow& form = startup.mainForm();
    form.setCommandLineProject(file);
    startup.showMainWindow();
    // The command-line project is opened on the window's first activation, so the checks wait for
    // it.
    QTRY_VERIFY(form.firstActivationDone());
    QCOMPARE(fake.registration.calls, 1);
    QCOMPARE(findControl<QLineEdit>(form, "CaptionEdit")->text(),
             QStringLiteral("From the command line"));
    QCOMPARE(findControl<QLineEdit>(form, "Edit2")->text(), dir.path());
    QVERIFY(form.projectCommands().hasProjectFile());
    // The caption names the file without its ending, followed by the program name.
    QCOMPARE(form.windowTitle(), QStringLiteral("Start \u2014 Quillora v1.0"));
    // A project just opened from its file has nothing unsaved.
    QVERIFY(!form.projectCommands().hasUnsavedChanges());
    form.projectCommands().save();
    waitForTheCommand(form);
    QVERIFY(fake.prompts.dialogs.isEmpty());
    QVERIFY(contents(file).contains("Caption=From the command line\r\n"));
}

void TestProjectCommands::commandLineOpenOfAFileThatCannotBeRead()
{
    QTemporaryDir dir;
    FakePlatform fake;
    Startup startup(fake.platform);
    MainWindow& form = startup.mainForm();
    // A folder given as the project must fail to read, not be taken as a new project.
    form.setCommandLineProject(dir.path()); // a folder stands where the file should be
    startup.showMainWindow();
    QTRY_VERIFY(form.firstActivationDone());
    QCOMPARE(fake.prompts.shown.size(), 1);
    QVERIFY(fake.prompts.shown.first().startsWith(QStringLiteral("error: ")));
    QVERIFY(!form.projectCommands().hasProjectFile());
    // After the failure the output folder field shows the fake documents folder.
    QCOMPARE(findControl<QLineEdit>(form, "Edit2")->text(), fake.documents.folder);
}

void TestProjectCommands::closing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    const QString file = path(QStringLiteral("closing.qlp"));
    QTest::newRow("Yes saves") << int(Prompts::Answer::Yes) << file << true << true;
    // An empty name stands for a cancelled save dialog.
    QTest::newRow("Yes, save dialog cancelled")
        << int(Prompts::Answer::Yes) << QString() << false << false;
    QTest::newRow("Yes, the write fails")
        << int(Prompts::Answer::Yes) << path(QStringLiteral("gone/closing.qlp")) << false << false;
    // No closes without writing; the queued file name is never used.
    QTest::newRow("No") << int(Prompts::Answer::No) << file << true << false;
    QTest::newRow("Cancel") << int(Prompts::Answer::Cancel) << file << false << false;
}

void TestProjectCommands::closing()
{
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    // Removed first so the saved column tells what this row alone wrote.
    QFile::remove(saveAs);
    Editor editor;
    editor.typeTitle(QStringLiteral("Changed"));
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer(answer);
    editor.fake.prompts.fileAnswers
        << (saveAs.isEmpty() ? std::nullopt : std::optional<QString>(saveAs));
    editor.click("ExitBut");
    QCOMPARE(editor.fake.prompts.shown.first(),
             QStringLiteral("yes/no/cancel: Would You like to save project before exit?"));
    // The form stays visible exactly when the close did not go ahead.
    QCOMPARE(editor.form.isVisible(), !closes);
    QCOMPARE(QFile::exists(saveAs), saved);
}

// Save and Open start their work and return; the window serves its events meanwhile and the
// command goes on when the work has ended. The file holds "Opened", the editor "Saved": the
// caption both show at the end tells which way the project went.
void TestProjectCommands::saveAndOpenReturnAtOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("caption");

    // The status shows the path in lower case, so the expected texts are built from the
    // lower-cased name.
    const QString file = path(QStringLiteral("at-once.qlp")).toLower();
    QTest::newRow("Save") << "SavPrBut" << QStringLiteral("saving project %1...").arg(file)
                          << QStringLiteral("project %1 saved").arg(file) << "Saved";
    QTest::newRow("Open") << "OpenPRBut" << QStringLiteral("opening project %1...").arg(file)
                          << QStringLiteral("project %1").arg(file) << "Opened";
}

void TestProjectCommands::saveAndOpenReturnAtOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, during);
    QFETCH(QString, after);
    QFETCH(QString, caption);

    const QString file = path(QStringLiteral("at-once.qlp"));
    write(file, "[General]\r\nCaption=Opened\r\n");
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Saved"));
    // Used only by Open, which asks because the title was changed; Save asks no question.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
    // Used by whichever dialog the command opens: the save dialog of the unnamed project or the
    // open dialog.
    editor.fake.prompts.fileAnswers << file;
    // Queued before the click: only an event loop run inside the command would serve it there.
    bool served = false;
    QMetaObject::invokeMethod(
        &editor.form, [&served] { served = true; }, Qt::QueuedConnection);
    editor.find<QAbstractButton>(command.toLatin1().constData())->click();

    // The click has returned without running an event loop of its own, since the queued call did
    // not run.
    QVERIFY(!served);
    QCOMPARE(editor.status(), during);
    QVERIFY(editor.form.isBusy());
    QVERIFY(!editor.tabsEnabled());
    // QTRY_COMPARE runs the event loop until the worker's result arrives and the command ends.
    QTRY_COMPARE(editor.status(), after);
    QVERIFY(served);
    QVERIFY(editor.tabsEnabled());
    QVERIFY(contents(file).contains("Caption=" + caption.toUtf8() + "\r\n"));
    // Saved and Opened both match the file afterwards, so the caption tells which way the project
    // went.
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), caption);
    QCOMPARE(editor.form.projectCommands().projectFileName(), file);
}

void TestProjectCommands::closingDuringASaveOrOpenWaitsForIt_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Save") << "SavPrBut"
                          << "Saved";
    QTest::newRow("Open") << "OpenPRBut"
                          << "Opened";
}

// The author clicks Exit while a save or an open runs: the work ends, its result is kept, and the
// close follows; the window closes with the file written or the project read, which the editor
// then holds as its file does, so there is nothing to ask.
void TestProjectCommands::closingDuringASaveOrOpenWaitsForIt()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);

    const QString file = path(QStringLiteral("while-closing.qlp"));
    write(file, "[General]\r\nCaption=Opened\r\n");
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Saved"));
    // Only Open asks to save the changed title first; Save asks no question.
    if (command == QStringLiteral("OpenPRBut"))
        editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
    editor.fake.prompts.fileAnswers << file;
    // Cleared so the check below sees only what the click on Exit and the command bring.
    editor.fake.prompts.shown.clear();
    // The click on Exit waits in the queue while the command runs.
    QMetaObject::invokeMethod(editor.find<QAbstractButton>("ExitBut"), &QAbstractButton::click,
                              Qt::QueuedConnection);
    editor.find<QAbstractButton>(command.toLatin1().constData())->click();

    // The window closes once the command's work has ended and the queued Exit click has been
    // served.
    QTRY_VERIFY(!editor.form.isVisible());
    QCOMPARE(editor.fake.prompts.shown.filter(QStringLiteral("save project before exit")),
             QStringList());
    // Only the command's own dialog was used; the close asked for none.
    QCOMPARE(editor.fake.prompts.dialogs.size(), 1);
    QVERIFY(contents(file).contains("Caption=" + caption.toUtf8() + "\r\n"));
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), caption);
    QCOMPARE(editor.form.projectCommands().projectFileName(), file);
}

void TestProjectCommands::aFailedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("named");

    QTest::newRow("a full disk, through a dialog") << "full" << false;
    QTest::newRow("a full disk, to the project's own file") << "full" << true;
    QTest::newRow("a read-only folder and file") << "readonly" << true;
    QTest::newRow("a folder that vanished") << "vanished" << true;
}

void TestProjectCommands::aFailedSaveKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(bool, named);

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("book.qlp"));
    const QByteArray old = "[General]\r\nCaption=Old work\r\n";
    write(file, old);
    Editor editor;
    // Opened first, the file is the project's own and SavPrBut writes it without a dialog;
    // otherwise saveAs chooses it through the dialog.
    if (named)
        editor.open(file);
    std::optional<WithoutRootOverride> user;
    if (target == QStringLiteral("readonly")) {
        // The save runs on a thread of Qt's pool; one started afresh meets the permissions
        // this thread meets.
        QThreadPool::globalInstance()->waitForDone();
        user.emplace();
        // The test requires this before the permissions are changed.
        QVERIFY(user->holds());
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        // The file may not be written and the folder takes no new files, so neither replacing the
        // file nor writing a new one beside it can succeed.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    } else if (target == QStringLiteral("vanished")) {
        // Removes the folder with the file inside it.
        QVERIFY(dir.remove());
    }
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("New work"));
    // Taken before the failing save, to show afterwards that it did not change whether the project
    // has a file.
    const bool wasNamed = editor.form.projectCommands().hasProjectFile();
    editor.fake.prompts.shown.clear();
    {
        // The size limit lasts only for the save; the command has ended before the scope closes
        // and the limits return.
        std::optional<DiskFull> full;
        if (target == QStringLiteral("full"))
            full.emplace();
        if (named)
            editor.click("SavPrBut");
        else
            editor.saveAs(file);
    }

    // Exactly one prompt, an error, for the failed write.
    QCOMPARE(editor.fake.prompts.shown.size(), 1);
    QVERIFY2(editor.fake.prompts.shown.first().startsWith(QStringLiteral("error: ")),
             qPrintable(editor.fake.prompts.shown.first()));
    QCOMPARE(editor.status(),
             QStringLiteral("project ") + file.toLower() + QStringLiteral(" not saved"));
    QVERIFY(editor.tabsEnabled());
    // A save that failed leaves the project's name as it was: a name chosen in the dialog is not
    // kept.
    QCOMPARE(editor.form.projectCommands().hasProjectFile(), wasNamed);
    user.reset();
    // Pool threads must have finished before the folder's permissions are given back.
    QThreadPool::globalInstance()->waitForDone();
    if (target == QStringLiteral("readonly"))
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    if (target == QStringLiteral("vanished")) {
        QVERIFY(!QFile::exists(file));
    } else {
        // The old file as it was, and no temporary file left beside it.
        QCOMPARE(contents(file), old);
        // Hidden files are listed too, so a leftover temporary file would show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.qlp"});
    }
}

void TestProjectCommands::aSaveThatFailsOffersAnotherPlace_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Save") << "SavPrBut";
    QTest::newRow("Exit, then Yes") << "ExitBut";
}

// The project's folder is gone: the write fails, and the save dialog offers another place, which
// becomes the project's file.
void TestProjectCommands::aSaveThatFailsOffersAnotherPlace()
{
    QFETCH(QString, command);
    QTemporaryDir gone;
    const QString first = gone.filePath(QStringLiteral("book.qlp"));
    write(first, "[General]\r\nCaption=Old work\r\n");
    const QString elsewhere = path(QStringLiteral("elsewhere-%1.qlp").arg(command));
    Editor editor;
    editor.open(first);
    // The project's file and its folder are gone after the open, so the next write to it fails.
    QVERIFY(gone.remove());
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("New work"));
    editor.fake.prompts.shown.clear();
    editor.fake.prompts.dialogStarts.clear();
    // Answers the question the Exit row asks before closing; the Save row asks none.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::Yes;
    // The name given in the dialog that follows the failed write.
    editor.fake.prompts.fileAnswers << elsewhere;
    editor.click(command.toLatin1().constData());

    QVERIFY(editor.fake.prompts.shown.last().startsWith(QStringLiteral("error: ")));
    // That dialog starts at the file the write failed on.
    QCOMPARE(editor.fake.prompts.dialogStarts, QStringList{first});
    QVERIFY(contents(elsewhere).contains("Caption=New work\r\n"));
    QCOMPARE(editor.form.projectCommands().projectFileName(), elsewhere);
    // The Exit row's window closes once the project has been saved elsewhere; Save leaves it open.
    QCOMPARE(editor.form.isVisible(), command == QStringLiteral("SavPrBut"));
}

void TestProjectCommands::replacingTheProjectCanBeTakenBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");

    for (const char* command : {"NewPRBut", "OpenPRBut"}) {
        const QString name = QString::fromLatin1(command);
        // The row name shows the command and the answer, such as OpenPRBut, No.
        QTest::addRow("%s, Cancel", command) << name << int(Prompts::Answer::Cancel) << false;
        QTest::addRow("%s, Yes, save dialog cancelled", command)
            << name << int(Prompts::Answer::Yes) << false;
        QTest::addRow("%s, No", command) << name << int(Prompts::Answer::No) << true;
    }
}

// Cancel, or a save that did not happen, leaves the project as it was: no reset, no open dialog.
void TestProjectCommands::replacingTheProjectCanBeTakenBack()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    const QString other = path(QStringLiteral("other.qlp"));
    write(other, "[General]\r\nCaption=Other\r\n");
    Editor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Kept"));
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer(answer);
    // For Yes the save dialog comes first and is cancelled; the other file then answers the open
    // dialog, which is reached only if the project is replaced.
    if (answer == int(Prompts::Answer::Yes))
        editor.fake.prompts.fileAnswers << std::nullopt;
    editor.fake.prompts.fileAnswers << other;
    editor.click(command.toLatin1().constData());

    const QString caption = editor.find<QLineEdit>("CaptionEdit")->text();
    if (!replaced)
        QCOMPARE(caption, QStringLiteral("Kept"));
    else
        QCOMPARE(caption, command == QStringLiteral("NewPRBut") ? ProjectSettings::DefaultTitle
                                                                : QStringLiteral("Other"));
    // Worked through: Yes counts its cancelled save dialog, 1; OpenPRBut with No counts its open
    // dialog, 1; Cancel counts none.
    QCOMPARE(editor.fake.prompts.dialogs.size(),
             int(answer == int(Prompts::Answer::Yes)) + int(replaced && command == "OpenPRBut"));
}

void TestProjectCommands::aFileThatCannotBeReadIsReported()
{
    QTemporaryDir dir;
    Editor editor;
    // A folder in place of a project file must fail to read.
    editor.open(dir.path()); // a folder stands where the file should be
    QCOMPARE(editor.fake.prompts.shown.size(), 1);
    QVERIFY(editor.fake.prompts.shown.last().startsWith(QStringLiteral("error: ")));
    QVERIFY(!editor.form.projectCommands().hasProjectFile());
    QVERIFY(editor.tabsEnabled());
    // The failure shows in the status with the lower-cased path and not opened.
    QCOMPARE(editor.status(),
             QStringLiteral("project ") + dir.path().toLower() + QStringLiteral(" not opened"));
}

void TestProjectCommands::aFileThatIsNoProjectIsNotOpened_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 4096 bytes from a fixed formula, so every run tests the same data.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << noise;
    QTest::newRow("a plain text") << QByteArray("Shopping list\nbread=2\n[milk]\n");
    // A page whose text holds [General], though not as a section line of its own.
    QTest::newRow("a page") << QByteArray("<html><body><p>[General]</p></body></html>");
}

// Opened by mistake, some other file is refused and the project in the editor stays.
void TestProjectCommands::aFileThatIsNoProjectIsNotOpened()
{
    QFETCH(QByteArray, bytes);
    const QString named = path(QStringLiteral("named.qlp"));
    const QString other = path(QStringLiteral("other.qlp"));
    write(other, bytes);
    Editor editor;
    // Saved first so the project has a name the refused open must leave in place.
    editor.saveAs(named);
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Kept"));
    editor.fake.prompts.shown.clear();
    // No to the save question, which comes because the title was changed.
    editor.open(other, Prompts::Answer::No);

    // Two prompts: the question before the open and the refusal.
    QCOMPARE(editor.fake.prompts.shown.size(), 2);
    QVERIFY2(editor.fake.prompts.shown.last().contains(QStringLiteral("not a Quillora project")),
             qPrintable(editor.fake.prompts.shown.last()));
    QCOMPARE(editor.status(),
             QStringLiteral("project ") + other.toLower() + QStringLiteral(" not opened"));
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("Kept"));
    QCOMPARE(editor.form.projectCommands().projectFileName(), named);
    QVERIFY(editor.form.projectCommands().hasProjectFile());
    // The refused file is left as it was.
    QCOMPARE(contents(other), bytes);
}

// A name from an old disk or another locale, as the desktop passes it: the same file is read and
// written back, and no second file appears beside it.
void TestProjectCommands::aNameThatIsNotUtf8OpensAndSavesThatFile()
{
    QTemporaryDir dir;
    // The name is built from raw bytes and created through POSIX calls, so Qt's name conversion
    // has no part in making it.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9 \xff.qlp";
    {
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray old = "[General]\r\nCaption=Latin-1 name\r\n";
        QCOMPARE(::write(fd, old.constData(), size_t(old.size())), ssize_t(old.size()));
        ::close(fd);
    }
    FakePlatform fake;
    Startup startup(fake.platform);
    MainWindow& form = startup.mainForm();
    // The desktop's bytes are turned into a QString through NativeFile, as a command-line argument
    // would be.
    form.setCommandLineProject(NativeFile::decodeName(raw));
    startup.showMainWindow();
    QTRY_VERIFY(form.firstActivationDone());
    QCOMPARE(findControl<QLineEdit>(form, "CaptionEdit")->text(), QStringLiteral("Latin-1 name"));
    findControl<QLineEdit>(form, "CaptionEdit")->setText(QStringLiteral("Saved back"));
    form.projectCommands().save();
    waitForTheCommand(form);
    QVERIFY(fake.prompts.dialogs.isEmpty());
    // Read back through NativeFile with a size cap of one mebibyte.
    QVERIFY(NativeFile::read(NativeFile::decodeName(raw), 1 << 20)
                .bytes.startsWith("[General]\r\nCaption=Saved back\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0); // Qt sees none
    DIR* folder = ::opendir(QFile::encodeName(dir.path()).constData());
    QVERIFY(folder);
    int entries = 0;
    // Counting with readdir, skipping dot entries, sees the real names, so exactly one entry means
    // no second file was made beside it.
    while (const dirent* entry = ::readdir(folder))
        entries += entry->d_name[0] != '.';
    ::closedir(folder);
    QCOMPARE(entries, 1);
}

// A picture that does not load and a colour that is no colour are reported, show the built-in
// picture or the default colour, and keep their stored texts; everything after them is read and
// the project counts as opened, so a save gives the author's file back.
void TestProjectCommands::brokenPicturesAndColoursStopNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.qlp"));
    const QString icon = dir.filePath(QStringLiteral("gone.ico"));
    const QString logo = dir.filePath(QStringLiteral("logo.bmp"));
    write(logo, "not a picture");
    // The icon file does not exist, the colour is not in the stored colour form, and the logo file
    // holds text instead of a picture; sections follow each of them.
    write(file, "[General]\r\nCaption=Broken\r\nIcon=" + icon.toUtf8() +
                    "\r\n[HTMLFiles]\r\n0=index.htm\r\nCount=0\r\n[TOOLS]\r\nColor=navy\r\n"
                    "[ToolBar]\r\nLogoText=after\r\nLogoPath=" +
                    logo.toUtf8() + "\r\n[Compile]\r\nExeName=kept\r\n");

    Editor editor;
    editor.open(file);
    const QStringList shown = editor.fake.prompts.shown;
    // Three reports in the order the file holds them: icon, colour, logo.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown[0].contains(QStringLiteral("gone.ico")), qPrintable(shown[0]));
    QCOMPARE(shown[1], QStringLiteral("error: 'navy' is not a valid integer value"));
    QVERIFY2(shown[2].contains(QStringLiteral("logo.bmp")), qPrintable(shown[2]));

    const ProjectSettings s = editor.form.settings();
    // Values after the failures were still read.
    QCOMPARE(s.pageList, QStringList{"index.htm"});
    QCOMPARE(s.compile.bookFileName, QStringLiteral("kept"));
    // The stored texts stay as they were, even though nothing loaded from them.
    QCOMPARE(s.general.icon, icon);
    QCOMPARE(s.toolBar.logoPath, logo);
    QCOMPARE(s.toolbarColor.text, QStringLiteral("navy"));
    // The icon preview shows a picture despite the missing file.
    QVERIFY(!editor.find<QLabel>("IcImag")->pixmap().isNull());
    // The colour box shows the stored text as a custom entry.
    QCOMPARE(editor.find<QComboBox>("ColorDialog")->currentText(), QStringLiteral("Custom: navy"));
    QVERIFY(editor.form.projectCommands().hasProjectFile());

    editor.click("SavPrBut");
    const QByteArray again = contents(file);
    // Saving writes the failed texts back unchanged.
    QVERIFY(again.contains("Icon=" + icon.toUtf8() + "\r\n"));
    QVERIFY(again.contains("Color=navy\r\n"));
    QVERIFY(again.contains("LogoPath=" + logo.toUtf8() + "\r\n"));
}

void TestProjectCommands::theClosingQuestionNeedsNoWindow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("nameChosen");
    QTest::addColumn<bool>("goesAtOnce");
    QTest::addColumn<bool>("goesOnceSaved");

    QTest::newRow("Cancel") << int(Prompts::Answer::Cancel) << false << false << false;
    QTest::newRow("No") << int(Prompts::Answer::No) << false << true << false;
    QTest::newRow("Yes, saved") << int(Prompts::Answer::Yes) << true << false << true;
    QTest::newRow("Yes, save dialog cancelled")
        << int(Prompts::Answer::Yes) << false << false << false;
}

// Yes keeps the editor until the project is on disk, then asks for the close again, which goes
// without a second question; a save that did not happen keeps the editor open.
void TestProjectCommands::theClosingQuestionNeedsNoWindow()
{
    QFETCH(int, answer);
    QFETCH(bool, nameChosen);
    QFETCH(bool, goesAtOnce);
    QFETCH(bool, goesOnceSaved);

    const QString file = path(QStringLiteral("closing-alone.qlp"));
    QFile::remove(file);
    Commands c;
    c.view.project.general.bookTitle = QStringLiteral("Kept at the close");
    c.prompts.yesNoCancelAnswers << Prompts::Answer(answer);
    // The file name is given only in the row where the save dialog is answered; otherwise the
    // dialog is cancelled.
    c.prompts.fileAnswers << (nameChosen ? std::optional(file) : std::nullopt);

    // Only No lets the close go at once; Yes starts a save and refuses for now, and Cancel
    // refuses.
    QCOMPARE(c.commands.mayClose(), goesAtOnce);
    QCOMPARE(c.prompts.shown,
             QStringList{"yes/no/cancel: Would You like to save project before exit?"});
    // Waits for the save that Yes may have started.
    QTRY_VERIFY(!c.commands.isWorking());
    // One close is asked for only when the save has written the file.
    QCOMPARE(c.closes.size(), int(goesOnceSaved));
    QCOMPARE(contents(file).contains("Caption=Kept at the close\r\n"), goesOnceSaved);
    if (goesOnceSaved) {
        // Asked again after the save, the close goes without a second question, so prompts still
        // holds one entry.
        QVERIFY(c.commands.mayClose());
        QCOMPARE(c.prompts.shown.size(), 1);
        QCOMPARE(c.commands.projectFileName(), file);
    }
}

void TestProjectCommands::aCloseDuringASaveFollowsIt_data()
{
    QTest::addColumn<bool>("closingSave");
    QTest::newRow("the Save command's save") << false;
    QTest::newRow("the closing question's own save") << true;
}

// A close asked for while a save runs comes back once when the save has ended; the closing
// question's own save asks for its close itself, and no second close follows it.
void TestProjectCommands::aCloseDuringASaveFollowsIt()
{
    QFETCH(bool, closingSave);
    Commands c;
    c.view.project.general.bookTitle = QStringLiteral("Changed");
    c.prompts.yesNoCancelAnswers << Prompts::Answer::Yes;
    c.prompts.fileAnswers << path(QStringLiteral("during-close.qlp"));
    // With Yes queued, mayClose starts its own save and refuses the close for now.
    if (closingSave)
        QVERIFY(!c.commands.mayClose());
    else
        c.commands.save();
    QVERIFY(c.commands.isWorking());
    // While the save runs the commands keep the view held off.
    QVERIFY(c.view.held);
    // A close asked for while the save is still working.
    c.commands.closeWhenWorkEnds();
    // Exactly one close follows the save's end, and the hold is lifted by then.
    QTRY_COMPARE(c.closes.size(), 1);
    QVERIFY(!c.view.held);
    QCoreApplication::processEvents(); // a second close would be queued behind the first
    QCOMPARE(c.closes.size(), 1);
}

void TestProjectCommands::unsavedChangesAreWhatTheFileLacks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");

    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("the rows sorted otherwise, ticks with them") << "sorted" << false;
    QTest::newRow("the rows in another order, ticks left in place") << "moved rows" << true;
    QTest::newRow("a tick moved to another row") << "moved tick" << true;
    QTest::newRow("a tick taken off") << "untick" << true;
    QTest::newRow("a row renamed") << "renamed" << true;
    QTest::newRow("the pages in another order") << "pages" << true;
    QTest::newRow("another start page") << "start" << true;
    QTest::newRow("the title") << "title" << true;
    QTest::newRow("the title changed and changed back") << "title back" << false;
}

// After a save the project counts as kept until it differs from what was written; the order of
// the file list is only its sort, which the file does not keep.
void TestProjectCommands::unsavedChangesAreWhatTheFileLacks()
{
    QFETCH(QString, change);
    QFETCH(bool, unsaved);

    QTemporaryDir dir;
    Commands c;
    // A reference, so every change below reaches the commands through settings().
    ProjectSettings& s = c.view.project;
    s.foundFiles = QStringList{"a.htm", "b.htm", "pics\\c.gif"};
    s.tickedRows = QList<int>{0, 1};
    s.pageList = QStringList{"a.htm", "b.htm"};
    s.pages.startPageIndex = 0;
    s.pages.startPageKey = QStringLiteral("A.HTM");
    c.prompts.fileAnswers << dir.filePath(QStringLiteral("book.qlp"));
    c.commands.save();
    // The save must have ended before the project counts as kept.
    QTRY_VERIFY(!c.commands.isWorking());
    // Saved as book.qlp, the caption is book without a star.
    QCOMPARE(c.commands.windowCaption(), QStringLiteral("book \u2014 Quillora v1.0"));

    if (change == u"sorted") {
        // Worked through: the ticked rows 0 and 1 held a.htm and b.htm; in the order c, b, a those
        // files are rows 2 and 1, so the same files stay ticked.
        s.foundFiles = QStringList{"pics\\c.gif", "b.htm", "a.htm"};
        s.tickedRows = QList<int>{1, 2};
    } else if (change == u"moved rows") {
        // The same reversal with ticks left on rows 0 and 1 now ticks c.gif and b.htm, which the
        // file does not hold.
        s.foundFiles = QStringList{"pics\\c.gif", "b.htm", "a.htm"};
    } else if (change == u"moved tick") {
        s.tickedRows = QList<int>{0, 2};
    } else if (change == u"untick") {
        s.tickedRows = QList<int>{0};
    } else if (change == u"renamed") {
        s.foundFiles[2] = QStringLiteral("pics\\d.gif");
    } else if (change == u"pages") {
        s.pageList = QStringList{"b.htm", "a.htm"};
    } else if (change == u"start") {
        s.pages.startPageIndex = 1;
        s.pages.startPageKey = QStringLiteral("B.HTM");
    } else if (change.startsWith(u"title")) {
        const QString before = s.general.bookTitle;
        s.general.bookTitle = QStringLiteral("Another");
        // The changed title must count as unsaved before it is changed back.
        QVERIFY(c.commands.hasUnsavedChanges());
        if (change == u"title back")
            s.general.bookTitle = before;
    }

    QCOMPARE(c.commands.hasUnsavedChanges(), unsaved);
    QCOMPARE(c.commands.windowCaption(), unsaved ? QStringLiteral("book* \u2014 Quillora v1.0")
                                                 : QStringLiteral("book \u2014 Quillora v1.0"));
    // The closing question comes with the changes alone.
    QCOMPARE(c.commands.mayClose(), !unsaved);
    QCOMPARE(c.prompts.shown.size(), int(unsaved));
}

void TestProjectCommands::theCaptionNamesTheProject_data()
{
    QTest::addColumn<QString>("savedAs"); // empty: never saved
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("caption");

    // A new unchanged project shows the program name alone, with no project name.
    QTest::newRow("a new project") << "" << false << QStringLiteral("Quillora v1.0");
    // A changed new project is called Untitled, with a star.
    QTest::newRow("a new project changed")
        << "" << true << QStringLiteral("Untitled* \u2014 Quillora v1.0");
    QTest::newRow("saved") << "garden.qlp" << false
                           << QStringLiteral("garden \u2014 Quillora v1.0");
    QTest::newRow("saved, then changed")
        << "garden.qlp" << true << QStringLiteral("garden* \u2014 Quillora v1.0");
    QTest::newRow("dots in the name")
        << "Vol.2" << false << QStringLiteral("Vol.2 \u2014 Quillora v1.0");
    QTest::newRow("a capital ending")
        << "NOTES.QLP" << true << QStringLiteral("NOTES* \u2014 Quillora v1.0");
}

void TestProjectCommands::theCaptionNamesTheProject()
{
    QFETCH(QString, savedAs);
    QFETCH(bool, changed);
    QFETCH(QString, caption);

    QTemporaryDir dir;
    Commands c;
    QSignalSpy shown(&c.commands, &ProjectCommands::windowCaptionChanged);
    if (!savedAs.isEmpty()) {
        c.prompts.fileAnswers << dir.filePath(savedAs);
        c.commands.save();
        QTRY_VERIFY(!c.commands.isWorking());
    }
    if (changed)
        c.view.project.general.aboutText = QStringLiteral("Changed");
    // The result is ignored; the call lets the commands notice the change and update the caption.
    c.commands.hasUnsavedChanges();
    QCOMPARE(c.commands.windowCaption(), caption);
    // When no caption signal came, the caption in force is the program name alone, as in the
    // new-project row.
    QCOMPARE(shown.isEmpty() ? QStringLiteral("Quillora v1.0") : shown.last().first().toString(),
             caption);
}

QTEST_MAIN(TestProjectCommands)
#include "tst_projectcommands.moc"
