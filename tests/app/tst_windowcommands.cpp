/*
 * Tests for the main window's commands: shortcuts, Save As, the recent projects menu, drag and
 * drop, the output folder chooser, the remembered window size, Tab order, and the save question
 * with the caption's mark. Each test starts the real Startup over a FakePlatform and drives it
 * with mouse, keys and window-level events. The fake prompts record every message and dialog as a
 * string and answer from queues that the test fills beforehand. The tests rely on an empty queue
 * answering as a cancel. RememberingEditor keeps its memory in a settings file under a temporary
 * folder, DrivenEditor offers mouse and key helpers, and SlowDialogEditor holds file dialogs open
 * until the caption is current.
 */
#include "platform/core/EditorMemory.h"
#include "sources/DrivenEditor.h"
#include "sources/ui/FileListHeader.h"
#include "support/Pictures.h"
#include "support/StartedEditor.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// An editor that remembers, in a settings file of its own, as the program does in the user's.
struct RememberingEditor {
    // Declared first, so the folder exists before fake.memory is pointed into it, and is removed
    // after the editor.
    QTemporaryDir home;
    FakePlatform fake;
    std::unique_ptr<Startup> startup;
    MainWindow* form = nullptr;

    explicit RememberingEditor(const QString& settingsFile = {})
    {
        // Replaces the memory before Startup is constructed, so startup reads the chosen file.
        // windowGrowsAndComesBackAtItsSize passes the same file to two editors, so the second sees
        // what the first wrote.
        fake.memory =
            EditorMemory(settingsFile.isEmpty() ? home.filePath("quillora.conf") : settingsFile);
        startup = std::make_unique<Startup>(fake.platform);
        form = &startup->mainForm();
        startup->showMainWindow();
        // First activation happens after the show returns, so this waits for it; without the wait,
        // tests would act on a window still starting.
        QTRY_VERIFY(form->firstActivationDone());
    }
    template <typename T = QWidget> T* find(const char* name) const
    {
        return findControl<T>(*form, name);
    }
    // A key pressed wherever the focus is, as the author presses it.
    void press(const QKeySequence& keys) const
    {
        // Falls back to the form when nothing holds focus, so the shortcut still reaches the
        // window.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        QTest::keySequence(target, keys);
    }
    // Something dragged over the window at the centre of `name` and dropped there, delivered to
    // the window as the desktop's drag delivers it, so Qt finds the widget that takes it.
    bool drop(const QString& path, const char* name) const
    {
        // Sends the enter and the drop to the QWindow at a point in form coordinates, so Qt's own
        // dispatch chooses the widget under that point. A refused enter returns false without
        // sending a drop. otherDropsAreRefused expects false for an HTML file, a missing .qlp file
        // and a folder dropped while the window is busy.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QWidget* over = find(name);
        const QPoint at = over->mapTo(form, over->rect().center());
        QWindow* window = form->windowHandle();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }
};

// A failed open makes QVERIFY record the failure and return from this helper. The file closes when
// it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A project holding only its caption; opening one of these shows that caption in CaptionEdit.
QString writeProject(const QString& folder, const QString& name, const QString& title)
{
    const QString path = folder + u'/' + name;
    writeFile(path, QStringLiteral("[General]\nCaption=%1\n").arg(title).toUtf8());
    return path;
}

} // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void shortcutsActAsTheirButtons_data();
    void shortcutsActAsTheirButtons();
    void shortcutsDoNothingWhileHeldOff();
    void saveAsNamesTheProjectAnew();
    void recentProjectsOpenFromOpenProjectsMenu();
    void droppedFolderBecomesTheRootFolder();
    void droppedProjectOpensAfterTheQuestion();
    void otherDropsAreRefused();
    void outputFolderComesFromItsChooser();
    void windowGrowsAndComesBackAtItsSize();
    void tabGoesAsTheEyeReads_data();
    void tabGoesAsTheEyeReads();
    void theQuestionComesWithUnsavedChangesOnly_data();
    void theQuestionComesWithUnsavedChangesOnly();
    void changesWithoutAKeyOrClickAreMarked_data();
    void changesWithoutAKeyOrClickAreMarked();
};

namespace {

// A book of three pages in a folder of its own, kept as garden.qlp: every file ticked, a.htm and
// b.htm in the book from a.htm, c.htm available, the book's file named as its title, as typing
// the title names it. The file list holds them in no sorted order.
QString writeGarden(const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("garden"));
    QDir().mkpath(root);
    for (const char* page : {"a.htm", "b.htm", "c.htm"})
        writeFile(root + u'/' + QString::fromLatin1(page), "<p>page");
    const QString path = dir.filePath(QStringLiteral("garden.qlp"));
    // Lines end with CR LF, and the root folder's path is written into the Pages section as UTF-8.
    writeFile(path, "[General]\r\nCaption=Garden\r\n[Pages]\r\nPath=" + root.toUtf8() +
                        "\r\nStartText=0\r\nStartPage=A.HTM\r\n"
                        "[HTMLFiles]\r\n0=a.htm\r\n1=b.htm\r\nCount=1\r\n"
                        "[FirstList]\r\n0=c.htm\r\nCount=0\r\n"
                        "[FileListV]\r\n0=a.htm\r\n1=c.htm\r\n2=b.htm\r\nCount=2\r\n"
                        "[FileCheckV]\r\n0=YES\r\n1=YES\r\n2=YES\r\n"
                        "[Compile]\r\nExeName=Garden\r\n");
    return path;
}

} // namespace

// Each row is a tab index with the names Tab must reach there; controls not in the list may come
// between them.
void TestWindowCommands::tabGoesAsTheEyeReads_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order"); // of the controls Tab reaches, as they come
    QTest::newRow("Options") << 0
                             << QStringList{"CaptionEdit", "LoadIconB", "ClIcBut",  "PNBox",
                                            "PopOkBox",    "WEdit",     "HEdit",    "MaxBukBox",
                                            "AboutMemo",   "MailBox",   "MailEdit", "URLBox",
                                            "URlEdit",     "AsBrBut",   "SlashBox"};
    QTest::newRow("Pages") << 2 << QStringList{"FirstList", "RemAll", "Rem",     "OrderBut",
                                               "HTMLList",  "UpFil",  "DownFil", "StartBox"};
    QTest::newRow("Compile") << 4 << QStringList{"Edit1",      "Edit2",         "OutputFolderBut",
                                                 "FastCompRB", "BothFormatsRB", "TestBut",
                                                 "BuildBut",   "CheckBut"};
}

// From the tab's own tab bar, Tab reaches every control of the tab in reading order before it
// leaves the tab.
void TestWindowCommands::tabGoesAsTheEyeReads()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    QTemporaryDir book;
    for (const char* page : {"a.htm", "b.htm"})
        writeFile(book.filePath(QString::fromLatin1(page)), "<p>page");
    RememberingEditor editor;
    // A dropped folder sets the root folder; the test waits until Edit3 shows it and the work has
    // finished.
    QVERIFY(editor.drop(book.path(), "PageControl1"));
    QTRY_COMPARE(editor.find<QLineEdit>("Edit3")->text(), book.path());
    QTRY_VERIFY(!editor.form->isBusy());
    // AdAll on tab 2 is clicked before switching to the tab under test.
    editor.form->setActiveTab(2);
    QTest::mouseClick(editor.form->windowHandle(), Qt::LeftButton, {},
                      editor.find("AdAll")->mapTo(editor.form, QPoint(5, 5)));
    editor.form->setActiveTab(tab);
    editor.find<QTabWidget>("PageControl1")->tabBar()->setFocus();
    QStringList reached;
    // At most 60 presses. The loop stops early once every name is reached or once focus lands on
    // ExitBut. Each name is recorded only on its first visit, so cycling back past a control
    // cannot change the order compared below.
    for (int i = 0; i < 60 && reached.size() < order.size(); ++i) {
        QTest::keyClick(editor.form->windowHandle(), Qt::Key_Tab);
        const QWidget* focused = QApplication::focusWidget();
        if (focused && order.contains(focused->objectName()) &&
            !reached.contains(focused->objectName()))
            reached << focused->objectName();
        if (focused && focused->objectName() == QStringLiteral("ExitBut"))
            break;
    }
    QCOMPARE(reached, order);
}

void TestWindowCommands::shortcutsActAsTheirButtons_data()
{
    QTest::addColumn<QKeySequence>("keys");
    // Prompts are compared as recorded; dialogs by the part before " | ".
    QTest::addColumn<QString>("seen"); // the first thing the author sees, or a dialog's title
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N)
                            << "yes/no/cancel: Save current project?";
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O)
                            << "yes/no/cancel: Save current project?";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S)
                            << "Select the filename to save the project...";
    QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                  << "Select the filename to save the project...";
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q)
                            << "yes/no/cancel: Would You like to save project before exit?";
    // Test and Build first ask for the start page a new project lacks.
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << "info: Select start page please!";
    QTest::newRow("Ctrl+B") << QKeySequence(Qt::CTRL | Qt::Key_B)
                            << "info: Select start page please!";
}

void TestWindowCommands::shortcutsActAsTheirButtons()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, seen);
    RememberingEditor editor;
    // From a field of another tab, where the author's typing is; what was typed there is what
    // New, Open and Exit ask about.
    editor.find<QLineEdit>("CaptionEdit")->setFocus();
    QTRY_VERIFY(editor.find("CaptionEdit")->hasFocus());
    // Typing " 2" gives the new project an unsaved change, so New, Open and Exit ask. Ctrl+S still
    // opens a file dialog, because a new project has no file yet.
    QTest::keyClicks(editor.find("CaptionEdit"), QStringLiteral(" 2"));
    editor.press(keys);
    // Messages and dialog titles are pooled, because some shortcuts show a message and others open
    // a dialog. On failure, all of them are printed.
    QStringList all = editor.fake.prompts.shown;
    for (const QString& dialog : std::as_const(editor.fake.prompts.dialogs))
        all << dialog.section(QStringLiteral(" | "), 0, 0);
    QVERIFY2(all.contains(seen), qPrintable(all.join(u'\n')));
    // Cancel and the cancelled dialogs leave the editor open.
    QVERIFY(editor.form->isVisible());
}

void TestWindowCommands::shortcutsDoNothingWhileHeldOff()
{
    RememberingEditor editor;
    // While busy, none of these shortcuts may show a message or open a dialog. Busy is turned off
    // again before the editor closes.
    editor.form->setBusy(true);
    editor.press(QKeySequence(Qt::CTRL | Qt::Key_N));
    editor.press(QKeySequence(Qt::CTRL | Qt::Key_S));
    editor.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    editor.press(QKeySequence(Qt::Key_F5));
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QCOMPARE(editor.fake.prompts.dialogs, QStringList());
    editor.form->setBusy(false);
}

void TestWindowCommands::saveAsNamesTheProjectAnew()
{
    RememberingEditor editor;
    const QString first = editor.home.filePath("first.qlp");
    const QString second = editor.home.filePath("second.qlp");
    editor.fake.prompts.fileAnswers << first;
    // With no file yet, Ctrl+S asks for a name. QTRY allows the save to finish after the key
    // returns.
    editor.press(QKeySequence(Qt::CTRL | Qt::Key_S));
    QTRY_VERIFY(QFileInfo::exists(first));
    QTRY_COMPARE(editor.form->projectCommands().projectFileName(), first);

    // Save As through the Save Project button's right-click menu.
    editor.fake.prompts.fileAnswers << second;
    QWidget* save = editor.find("SavPrBut");
    // Runs once the event loop turns again, while the right-click menu is open. Down highlights
    // the first item when none is highlighted, so two presses land on the second item.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("SaveMenu"));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(editor.form->windowHandle(), Qt::RightButton, {},
                      save->mapTo(editor.form, save->rect().center()));
    QTRY_VERIFY(QFileInfo::exists(second));
    QTRY_COMPARE(editor.form->projectCommands().projectFileName(), second);
    // The save dialog started from the project's own file, and both joined the recent projects.
    QCOMPARE(editor.fake.prompts.dialogStarts.last(), first);
    // Newest first: second, then first.
    QCOMPARE(editor.fake.memory.recentProjects(), (QStringList{second, first}));
}

void TestWindowCommands::recentProjectsOpenFromOpenProjectsMenu()
{
    QTemporaryDir folder;
    const QString older = writeProject(folder.path(), "older.qlp", "Older");
    const QString gone = folder.filePath("gone.qlp");
    RememberingEditor editor;
    // Remembered after older, so gone is the newest entry.
    editor.fake.memory.rememberProject(older);
    editor.fake.memory.rememberProject(gone);
    QTest::keyClicks(editor.find("CaptionEdit"), QStringLiteral(" 2"));
    // Only one No is queued, because only the second pick asks the question.
    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;

    // Down is pressed row + 1 times, since the first press highlights the first item; row 0 takes
    // one press.
    const auto pickFromMenu = [&editor](int row) {
        QTimer::singleShot(0, [row] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("RecentProjectsMenu"));
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* open = editor.find("OpenPRBut");
        QTest::mouseClick(editor.form->windowHandle(), Qt::RightButton, {},
                          open->mapTo(editor.form, open->rect().center()));
    };
    // The latest first: the project that has gone since is reported and forgotten.
    pickFromMenu(0);
    // The missing project is reported before any save question, leaving the shown list with just
    // this error.
    QTRY_COMPARE(editor.fake.prompts.shown,
                 QStringList{"error: The project \"" + gone + "\" is no longer there."});
    QTRY_COMPARE(editor.fake.memory.recentProjects(), QStringList{older});
    QVERIFY(!editor.form->projectCommands().hasProjectFile());

    // With gone forgotten, row 0 is now older: the save question comes once, No is the answer, and
    // the project opens with its caption.
    pickFromMenu(0);
    QTRY_COMPARE(editor.form->projectCommands().projectFileName(), older);
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("Older"));
    QCOMPARE(editor.fake.prompts.shown.filter(QStringLiteral("Save current project?")).size(), 1);
}

void TestWindowCommands::droppedFolderBecomesTheRootFolder()
{
    QTemporaryDir book;
    writeFile(book.filePath("index.html"), "<title>Home</title>");
    RememberingEditor editor;
    // Dropped on a list of another tab: the window takes it.
    QVERIFY(editor.drop(book.path(), "PageControl1"));
    QTRY_COMPARE(editor.find<QLineEdit>("Edit3")->text(), book.path());
    QTRY_VERIFY(!editor.form->isBusy());
    // The dropped folder is also remembered as the folder of the root folder chooser.
    QCOMPARE(editor.fake.memory.folder(QString::fromLatin1(EditorMemory::RootFolderChooser)),
             book.path());
}

void TestWindowCommands::droppedProjectOpensAfterTheQuestion()
{
    QTemporaryDir folder;
    // The upper-case extension is still taken as a project.
    const QString project = writeProject(folder.path(), "dropped.QLP", "Dropped");
    RememberingEditor editor;
    editor.find<QLineEdit>("CaptionEdit")->setText(QStringLiteral("Mine"));
    // Cancel keeps the author's project.
    QVERIFY(editor.drop(project, "Panel6"));
    QTRY_COMPARE(editor.fake.prompts.shown, QStringList{"yes/no/cancel: Save current project?"});
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("Mine"));

    editor.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
    QVERIFY(editor.drop(project, "Panel6"));
    QTRY_COMPARE(editor.form->projectCommands().projectFileName(), project);
    QCOMPARE(editor.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("Dropped"));
}

void TestWindowCommands::otherDropsAreRefused()
{
    QTemporaryDir folder;
    writeFile(folder.filePath("page.html"), "<p>x");
    RememberingEditor editor;
    QVERIFY(!editor.drop(folder.filePath("page.html"), "PageControl1"));
    QVERIFY(!editor.drop(folder.filePath("missing.qlp"), "PageControl1"));
    editor.form->setBusy(true);
    QVERIFY(!editor.drop(folder.path(), "PageControl1"));
    editor.form->setBusy(false);
    // Lets any queued work from the refused drops run before checking that nothing was shown and
    // the root stays NoFolder.
    QTest::qWait(20);
    QCOMPARE(editor.fake.prompts.shown, QStringList());
    QCOMPARE(editor.find<QLineEdit>("Edit3")->text(), ProjectSettings::NoFolder);
}

void TestWindowCommands::outputFolderComesFromItsChooser()
{
    QTemporaryDir output;
    RememberingEditor editor;
    auto* field = editor.find<QLineEdit>("Edit2");
    const QString before = field->text();
    editor.form->setActiveTab(4);
    QWidget* chooser = editor.find("OutputFolderBut");
    const auto click = [&] {
        QTest::mouseClick(editor.form->windowHandle(), Qt::LeftButton, {},
                          chooser->mapTo(editor.form, chooser->rect().center()));
    };
    // No folder is queued, so the chooser is cancelled and the field keeps its text.
    click(); // cancelled
    QCOMPARE(field->text(), before);
    editor.fake.prompts.folderAnswers << output.path();
    click();
    QCOMPARE(field->text(), output.path());
    // Read-only, so the chooser is the only way to set the field.
    QVERIFY(field->isReadOnly());
    QCOMPARE(editor.form->settings().compile.outputFolder, output.path());
}

void TestWindowCommands::windowGrowsAndComesBackAtItsSize()
{
    QTemporaryDir home;
    const QString settings = home.filePath("quillora.conf");
    {
        RememberingEditor editor(settings);
        QCOMPARE(editor.form->size(), QSize(606, 383));
        QCOMPARE(editor.form->minimumSize(), QSize(606, 383));
        // The width is not capped at the starting size.
        QVERIFY(editor.form->maximumWidth() > 2000);
        // Larger, within the offscreen screen's 800 x 600, which a remembered size is fitted to.
        editor.form->resize(780, 560);
        QTRY_COMPARE(editor.form->size(), QSize(780, 560));
        // The lists grow with the window.
        editor.form->setActiveTab(1);
        QTRY_VERIFY2(editor.find("FileListV")->height() > 300,
                     qPrintable(QString::number(editor.find("FileListV")->height())));
        // No changes, so closing returns true without a question.
        QVERIFY(editor.form->close()); // nothing to save: no question
    }
    RememberingEditor again(settings);
    QCOMPARE(again.form->size(), QSize(780, 560));
}

void TestWindowCommands::theQuestionComesWithUnsavedChangesOnly_data()
{
    QTest::addColumn<QString>("before"); // what the author did before the command
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("caption"); // the window's before the command

    // The three captions show no project file, an opened garden, and garden with unsaved changes.
    const QString untitled = QStringLiteral("Quillora v1.0");
    const QString garden = QStringLiteral("garden \u2014 Quillora v1.0");
    const QString changed = QStringLiteral("garden* \u2014 Quillora v1.0");
    struct Before {
        const char* name;
        bool asks;
        QString caption;
    };
    // Each of the eleven cases below runs with New, Open and Exit, giving 33 rows. Only the four
    // that leave a real difference from the file, or from new-project settings, expect the
    // question.
    const Before befores[] = {
        {"nothing", false, untitled},
        {"typed into a new project", true, QStringLiteral("Untitled* \u2014 Quillora v1.0")},
        {"open", false, garden},
        {"save", false, QStringLiteral("notes \u2014 Quillora v1.0")},
        {"New", false, untitled},
        {"typed", true, changed},
        {"typed and erased", false, garden},
        {"tick", true, changed},
        {"page move", true, changed},
        {"page move undone", false, garden},
        {"header sort", false, garden},
    };
    for (const Before& before : befores)
        for (const char* command : {"New", "Open", "Exit"})
            QTest::addRow("%s, %s", before.name, command)
                << QString::fromLatin1(before.name) << QString::fromLatin1(command) << before.asks
                << before.caption;
}

// New, Open and Exit ask whether to save only when the project differs from its file, or from a
// new project's settings, and the caption shows which it is.
void TestWindowCommands::theQuestionComesWithUnsavedChangesOnly()
{
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(bool, asks);
    QFETCH(QString, caption);

    QTemporaryDir dir;
    const QString garden = writeGarden(dir);
    DrivenEditor e;
    const auto type = [&e](const QString& text) {
        e.clickButton("CaptionEdit");
        QTest::keyClicks(e.find("CaptionEdit"), text);
    };
    // Every case except these three starts by opening garden through the queued answer.
    if (before != u"nothing" && before != u"typed into a new project" && before != u"save") {
        e.fake.prompts.fileAnswers << garden;
        e.clickButton("OpenPRBut");
        QTRY_COMPARE(e.form.projectCommands().projectFileName(), garden);
        QTRY_VERIFY(!e.form.isBusy());
    }
    if (before.startsWith(u"typed") || before == u"save" || before == u"New")
        type(QStringLiteral(" notes"));
    if (before == u"typed and erased") {
        // Six backspaces remove the six characters of " notes", taking "Garden notes" back to
        // "Garden", which matches the file.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(e.find("CaptionEdit"), Qt::Key_Backspace);
        QCOMPARE(e.find<QLineEdit>("CaptionEdit")->text(), QStringLiteral("Garden"));
    } else if (before == u"save") {
        // Saving the typed new project names it notes, so its caption carries no mark.
        e.fake.prompts.fileAnswers << dir.filePath(QStringLiteral("notes.qlp"));
        e.pressKey(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("notes.qlp"))));
        QTRY_VERIFY(!e.form.isBusy());
    } else if (before == u"New") {
        // No discards the typed change, and New starts a project whose caption is the untitled
        // one.
        e.fake.prompts.yesNoCancelAnswers << Prompts::Answer::No;
        e.clickButton("NewPRBut");
        QCOMPARE(e.fake.prompts.shown, QStringList{"yes/no/cancel: Save current project?"});
    } else if (before == u"tick") {
        e.clickTab(1);
        // Every file of garden starts ticked, so this click unticks c.htm.
        e.clickCheckBox(QStringLiteral("c.htm"));
        QVERIFY(!e.ticked(QStringLiteral("c.htm")));
    } else if (before.startsWith(u"page move")) {
        e.clickTab(2);
        e.clickEntry("HTMLList", QStringLiteral("a.htm"));
        e.clickButton("DownFil");
        QCOMPARE(e.listed("HTMLList"), (QStringList{"b.htm", "a.htm"}));
        if (before == u"page move undone") {
            // Ctrl+Z undoes the move, and the restored order matches the file.
            e.pressKey(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(e.listed("HTMLList"), (QStringList{"a.htm", "b.htm"}));
        }
    } else if (before == u"header sort") {
        e.clickTab(1);
        auto* header = e.find<FileListHeader>("FileListVHeader");
        // Clicks 20 pixels into the first header section to sort. Garden's file list holds c.htm
        // at row 1, so the wait ends once sorting has moved it.
        e.clickIn(header->viewport(), QPoint(header->sectionViewportPosition(0) + 20, 5));
        QTRY_VERIFY(!e.form.isBusy());
        QTRY_VERIFY(e.fileRow(QStringLiteral("c.htm")).row() != 1);
    }
    // The caption is updated after the change rather than at once, so the test waits until it is
    // current.
    QTRY_VERIFY(e.form.captionIsCurrent());
    QCOMPARE(e.form.windowTitle(), caption);

    // Cleared so that only the command's own prompts are counted.
    e.fake.prompts.shown.clear();
    e.fake.prompts.dialogs.clear();
    if (command == u"New")
        e.clickButton("NewPRBut");
    else if (command == u"Open")
        e.pressKey(Qt::Key_O, Qt::ControlModifier);
    else
        e.clickButton("ExitBut");

    const QString question = command == u"Exit"
                                 ? QStringLiteral("Would You like to save project before exit?")
                                 : QStringLiteral("Save current project?");
    QCOMPARE(e.fake.prompts.shown,
             asks ? QStringList{QStringLiteral("yes/no/cancel: ") + question} : QStringList());
    // No answer is queued, so the question is cancelled.
    if (asks) {
        // Cancelled: the project and its mark stay.
        QVERIFY(e.form.isVisible());
        QCOMPARE(e.form.windowTitle(), caption);
    } else if (command == u"New") {
        QCOMPARE(e.find<QLineEdit>("CaptionEdit")->text(), ProjectSettings::DefaultTitle);
        QCOMPARE(e.form.windowTitle(), QStringLiteral("Quillora v1.0"));
    } else if (command == u"Open") {
        // No question comes first, so Open goes straight to its file dialog, the only dialog
        // recorded.
        QCOMPARE(e.fake.prompts.dialogs.size(), 1);
    } else {
        QVERIFY(!e.form.isVisible());
    }
}

namespace {

// File dialogs that stay open, as the desktop's own do, until the editor has taken stock of the
// click that opened them, and are then answered without a key or click the editor sees: a
// double-click in the dialog's list, or a dialog drawn by the desktop rather than by Qt.
class SlowDialogPrompts : public FakePrompts {
public:
    // Must be set before the first openFile call; SlowDialogEditor sets it in its constructor.
    std::function<bool()> settled;

    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const FileDialogStart& start) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // qWaitFor gives up after its default timeout. A timed-out wait answers as a cancel
        // instead of taking the queued answer, and the dialog is accepted either way.
        const bool waited = QTest::qWaitFor(settled);
        dialog.accept();
        return waited ? FakePrompts::openFile(title, filter, start) : std::nullopt;
    }
};

// An editor over those dialogs, with the helpers of the author's mouse and keys.
struct SlowDialogEditor {
    FakePlatform fake;
    SlowDialogPrompts prompts;
    // Built from the slow prompts plus the fake's other parts. It is declared after fake and
    // prompts and before startup, so each member exists before the next one uses it.
    Platform platform{prompts,           fake.desktop,  fake.pictures, fake.documents,
                      fake.registration, fake.webViews, fake.memory};
    Startup startup{platform};
    MainWindow& form = startup.mainForm();

    SlowDialogEditor()
    {
        // Captures this, so the editor must outlive any dialog that waits on it.
        prompts.settled = [this] {
            return form.captionIsCurrent();
        };
        startup.showMainWindow();
        QTRY_VERIFY(form.firstActivationDone());
    }
    template <typename T = QWidget> T* find(const char* name) const
    {
        return findControl<T>(form, name);
    }
    void clickButton(const char* name) const
    {
        const QWidget* button = find(name);
        // Clicks through the window handle at the button's centre, so Qt finds the widget as it
        // would for a real click.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&form, button->rect().center()));
    }
    void clickTab(int index) const
    {
        QTabBar* bar = find<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        // Sent to the window, so the key goes to whichever widget holds focus.
        QTest::keyClick(form.windowHandle(), key, modifiers);
    }
};

} // namespace

void TestWindowCommands::changesWithoutAKeyOrClickAreMarked_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");

    QTest::newRow("a letter the input method composed") << "input method" << true;
    QTest::newRow("an icon chosen in a file dialog") << "icon" << true;
    QTest::newRow("a toolbar colour chosen with the keyboard") << "colour" << true;
    QTest::newRow("a root folder dropped on the window") << "drop" << true;
    QTest::newRow("Reload that brought a new file") << "reload" << true;
    // Reload that finds the same files changes nothing, so no mark and no question.
    QTest::newRow("Reload that found nothing new") << "reload, nothing new" << false;
    QTest::newRow("Order by links") << "order" << true;
    QTest::newRow("a letter typed, then Exit at once") << "typed, Exit" << true;
}

// The caption and the closing question follow what the project holds, however the change came:
// through a dialog, the input method, a drop or the end of a worker's task.
void TestWindowCommands::changesWithoutAKeyOrClickAreMarked()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("book"));
    // b.htm links to a.htm, which Order by links uses to put b.htm first.
    QDir().mkpath(root);
    writeFile(root + QStringLiteral("/a.htm"), "<p>first");
    writeFile(root + QStringLiteral("/b.htm"), "<p>opening <a href=\"a.htm\">on</a>");
    SlowDialogEditor e;
    e.prompts.folderAnswers << root;
    e.clickTab(1);
    e.clickButton("HTBut");
    QTRY_VERIFY(!e.form.isBusy());
    e.clickTab(2);
    e.clickButton("AdAll");
    e.find("StartBox")->setFocus();
    // Two Down presses from the start move StartBox to b.htm.
    e.pressKey(Qt::Key_Down);
    e.pressKey(Qt::Key_Down);
    QCOMPARE(e.find<QComboBox>("StartBox")->currentText(), QStringLiteral("b.htm"));
    e.clickTab(3);
    e.clickButton("CustColorBox");
    e.prompts.fileAnswers << dir.filePath(QStringLiteral("book.qlp"));
    // Saving gives a clean baseline whose caption is "book" with no mark.
    e.pressKey(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(e.form.projectCommands().hasProjectFile() && !e.form.isBusy());
    QTRY_VERIFY(e.form.captionIsCurrent());
    QCOMPARE(e.form.windowTitle(), QStringLiteral("book \u2014 Quillora v1.0"));

    if (change == u"input method" || change == u"typed, Exit") {
        e.clickTab(0);
        e.clickButton("CaptionEdit");
        // Clicking the field can update the caption, so the test waits before making the change.
        QTRY_VERIFY(e.form.captionIsCurrent());
        if (change == u"input method") {
            // What an input method hands the field once a dead key and a letter make one.
            QInputMethodEvent composed;
            // A committed string arrives with no key event, and the title gains the letter.
            composed.setCommitString(QStringLiteral("\u00e9"));
            QCoreApplication::sendEvent(e.find("CaptionEdit"), &composed);
            QCOMPARE(e.form.settings().general.bookTitle, QStringLiteral("Quillora File\u00e9"));
        } else {
            // No wait follows: the Exit below must ask even if the caption has not yet caught up.
            e.pressKey(Qt::Key_X);
        }
    } else if (change == u"icon") {
        const QString icon = dir.filePath(QStringLiteral("icon.png"));
        QVERIFY(filled(QSize(16, 16), Qt::red).save(icon));
        e.prompts.fileAnswers << icon;
        e.clickTab(0);
        e.clickButton("LoadIconB");
        QCOMPARE(e.form.settings().general.icon, icon);
    } else if (change == u"colour") {
        e.find("ColorDialog")->setFocus();
        // CustColorBox was chosen before saving, so the picker is enabled and Down picks another
        // colour.
        e.pressKey(Qt::Key_Down);
    } else if (change == u"drop") {
        const QString other = dir.filePath(QStringLiteral("other"));
        QDir().mkpath(other);
        writeFile(other + QStringLiteral("/c.htm"), "<p>page");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        // Sent at the window's centre, and the drop is sent whatever the enter answer was.
        const QPoint at = e.form.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(e.form.windowHandle(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(e.form.windowHandle(), &drop);
        QTRY_COMPARE(e.find<QLineEdit>("Edit3")->text(), other);
        QTRY_VERIFY(!e.form.isBusy());
    } else if (change.startsWith(u"reload")) {
        if (change == u"reload")
            writeFile(root + QStringLiteral("/c.htm"), "<p>new");
        e.clickTab(1);
        e.clickButton("ReldBut");
        QTRY_VERIFY(!e.form.isBusy());
    } else if (change == u"order") {
        e.clickTab(2);
        e.clickButton("OrderBut");
        QTRY_VERIFY(!e.form.isBusy());
        QCOMPARE(e.form.settings().pageList, (QStringList{"b.htm", "a.htm"}));
    }
    if (change != u"typed, Exit") {
        QTRY_VERIFY(e.form.captionIsCurrent());
        QCOMPARE(e.form.windowTitle(), changed ? QStringLiteral("book* \u2014 Quillora v1.0")
                                               : QStringLiteral("book \u2014 Quillora v1.0"));
    }

    e.prompts.shown.clear();
    // Cancel keeps the window open whenever the question comes, so visibility after Exit equals
    // changed.
    e.prompts.yesNoCancelAnswers << Prompts::Answer::Cancel;
    e.clickButton("ExitBut");
    QCOMPARE(e.prompts.shown,
             changed ? QStringList{"yes/no/cancel: Would You like to save project before exit?"}
                     : QStringList());
    QCOMPARE(e.form.isVisible(), changed);
}

QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
