#include "platform/ui/QtPrompts.h"

#include "platform/core/EditorMemory.h"
#include "platform/core/FileFilter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

QString title()
{
    return QApplication::applicationDisplayName();
}

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path);
}

} // namespace

void QtPrompts::information(const QString& text)
{
    // A plain box: the text and OK, without the information sign.
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, dialogParent());
    box.exec();
}

void QtPrompts::error(const QString& text)
{
    QMessageBox::critical(dialogParent(), title(), text);
}

bool QtPrompts::askYesNo(const QString& text)
{
    return QMessageBox::question(dialogParent(), title(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompts::Answer QtPrompts::askYesNoCancel(const QString& text)
{
    // Escape answers Cancel, which takes the command back; Enter keeps the author's work.
    const auto button = QMessageBox::question(
        dialogParent(), title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

namespace {

// A dialog that starts at the name chosen last, which the dialog takes as its folder and file.
std::optional<QString> runFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

} // namespace

QString QtPrompts::lastFolder(const QString& chooser) const
{
    return m_memory && !chooser.isEmpty() ? m_memory->folder(chooser) : QString();
}

std::optional<QString> QtPrompts::remembered(const QString& chooser, std::optional<QString> chosen,
                                             bool chosenIsFolder)
{
    if (chosen && m_memory && !chooser.isEmpty())
        m_memory->rememberFolder(chooser, chosenIsFolder ? *chosen : QFileInfo(*chosen).path());
    return chosen;
}

std::optional<QString> QtPrompts::openFile(const QString& caption, const QString& filter,
                                           const FileDialogStart& start)
{
    QFileDialog dialog(dialogParent(), caption,
                       start.name.isEmpty() ? lastFolder(start.chooser) : start.name,
                       toQtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(start.acceptNewName ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return remembered(start.chooser, runFileDialog(dialog), false);
}

std::optional<QString> QtPrompts::saveFile(const QString& caption, const QString& filter,
                                           const QString& defaultSuffix, const QString& startName)
{
    QFileDialog dialog(dialogParent(), caption, startName, toQtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    return runFileDialog(dialog);
}

std::optional<QString> QtPrompts::chooseFolder(const QString& caption, const QString& chooser)
{
    // Browses from where this chooser was last, or else from the top of the file system, so that
    // the working directory, which means nothing to the author, is never taken by a hasty OK.
    const QString last = lastFolder(chooser);
    QFileDialog dialog(dialogParent(), caption, last.isEmpty() ? QDir::rootPath() : last);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return remembered(chooser, chosen(dialog.selectedFiles().constFirst()), true);
}
