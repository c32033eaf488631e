#include "platform/ui/QtPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The real dialogs, looked at while they are open and then dismissed as the author would.
class TestQtPrompts : public QObject {
    Q_OBJECT

private slots:
    void informationIsAPlainBox();
    void folderChooserStartsAtTheTopWithNothingChosen();
};

void TestQtPrompts::informationIsAPlainBox()
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    QString text;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        icon = box->icon();
        buttons = box->standardButtons();
        text = box->text();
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
        const auto reject = qScopeGuard([dialog] { dialog->reject(); });
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select the folder"));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(dialog->directory().absolutePath(), QDir::rootPath());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
        QVERIFY(!list->selectionModel()->hasSelection());
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());
        looked = true;
    });
    QCOMPARE(QtPrompts().chooseFolder(QStringLiteral("Select the folder")), std::nullopt);
    QVERIFY(looked);
}

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
