/*
 * Tests QtPrompts by opening each real dialog and inspecting it from a zero-delay timer, which
 * fires inside the dialog's own modal loop. The timer callback reads the dialog's state, then
 * clicks, rejects, accepts or sends a key so the blocking prompt call returns and its result can
 * be compared. The chooser case backs QtPrompts with an EditorMemory on a settings file in a
 * temporary folder, to check the folder each chooser remembers.
 */
#include "platform/core/EditorMemory.h"
#include "platform/ui/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The real dialogs, looked at while they are open and then dismissed as the author would.
class TestQtPrompts : public QObject {
    Q_OBJECT

private slots:
    void informationIsAPlainBox();
    void folderChooserStartsAtTheTopWithNothingChosen();
    void choosersStartWhereTheyWereLast_data();
    void choosersStartWhereTheyWereLast();
    void yesNoCancel_data();
    void yesNoCancel();
};

void TestQtPrompts::informationIsAPlainBox()
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QString text;
    // A zero delay fires only once an event loop runs, here the box's modal loop started by
    // information() below; the captured values are compared after that call returns.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        icon = box->icon();
        buttons = box->standardButtons();
        text = box->text();
        // Clicking Ok ends the modal loop; without it information() would never return.
        box->button(QMessageBox::Ok)->click();
    });
    QtPrompts().information(QStringLiteral("No HTML-files found! Try again!"));
    QCOMPARE(text, QStringLiteral("No HTML-files found! Try again!"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::Ok);
}

void TestQtPrompts::folderChooserStartsAtTheTopWithNothingChosen()
{
    bool looked = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The guard rejects the dialog even when a check below fails and leaves the lambda early,
        // so chooseFolder still returns.
        const auto reject = qScopeGuard([dialog] { dialog->reject(); });
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select the folder"));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(dialog->directory().absolutePath(), QDir::rootPath());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        // The listing can fill after the dialog shows, so QTRY_VERIFY keeps processing events
        // until rows appear.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());
        looked = true;
    });
    // A rejected chooser yields no value.
    QCOMPARE(QtPrompts().chooseFolder(QStringLiteral("Select the folder")), std::nullopt);
    QVERIFY(looked);
}

void TestQtPrompts::choosersStartWhereTheyWereLast_data()
{
    QTest::addColumn<bool>("folders"); // the folder chooser, or the open dialog
    QTest::newRow("folder chooser") << true;
    QTest::newRow("open dialog") << false;
}

// Each chooser remembers its own folder, in the settings file, for the next run as well; one
// removed since sends the chooser back where it would start without it.
void TestQtPrompts::choosersStartWhereTheyWereLast()
{
    QFETCH(bool, folders);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("book/pics")));
    const QString book = home.filePath(QStringLiteral("book"));
    const QString picture = book + QStringLiteral("/pics/logo.png");
    QFile(picture).open(QIODevice::WriteOnly);
    EditorMemory memory(home.filePath(QStringLiteral("quillora.conf")));
    const QString chooser = QString::fromLatin1(EditorMemory::LogoChooser);
    // The folder chooser remembers the folder taken, the open dialog the folder holding the file
    // taken: for book/pics/logo.png that is book/pics.
    const QString chosenFolder = folders ? book : QFileInfo(picture).path();

    // Opens the chooser, notes where it starts, and takes `take` (nothing: cancels).
    const auto run = [&](const QString& take, const QString& which) {
        QString startedIn;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            startedIn = dialog->directory().absolutePath();
            if (take.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(take);
            static_cast<QDialog*>(dialog)->accept();
        });
        // Given the memory, the prompts read the start folder from it and store the folder taken.
        QtPrompts prompts(&memory);
        if (folders)
            prompts.chooseFolder(QStringLiteral("Choose"), which);
        else
            prompts.openFile(QStringLiteral("Choose"), QStringLiteral("Pictures|*.png"),
                             {{}, false, which});
        return startedIn;
    };
    run(folders ? book : picture, chooser);
    // A second EditorMemory on the same file sees the folder, so it was written to the settings
    // file.
    QCOMPARE(EditorMemory(home.filePath(QStringLiteral("quillora.conf"))).folder(chooser),
             chosenFolder);
    // An empty take cancels, so this only reports where the chooser started.
    QCOMPARE(run({}, chooser), chosenFolder);
    // Another chooser has its own.
    memory.rememberFolder(QString::fromLatin1(EditorMemory::IconChooser), home.path());
    // The other chooser starts at home, not at the first chooser's folder.
    QCOMPARE(run({}, QString::fromLatin1(EditorMemory::IconChooser)), home.path());
    QVERIFY(QDir(book).removeRecursively());
    // With its folder deleted, the remembered entry reads back empty.
    QCOMPARE(memory.folder(chooser), QString());
    if (folders)
        QCOMPARE(run({}, chooser), QDir::rootPath());
}

void TestQtPrompts::yesNoCancel_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter takes the default, Yes")
        << int(Qt::Key_Return) << int(Prompts::Answer::Yes);
    QTest::newRow("Escape takes the question back")
        << int(Qt::Key_Escape) << int(Prompts::Answer::Cancel);
}

// A stray click followed by Escape must not throw the project away.
void TestQtPrompts::yesNoCancel()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The key goes to the box from inside its modal loop: Return takes the default button, Escape
    // the Cancel answer.
    QTimer::singleShot(0, this, [key] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key(key));
    });
    // The answer is compared as an int because the data columns hold ints.
    QCOMPARE(int(QtPrompts().askYesNoCancel(QStringLiteral("Save current project?"))), answer);
}

// QTEST_MAIN builds the QApplication the dialogs and modal loops need.
QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
