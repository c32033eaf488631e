#include "app/ProjectCommands.h"

#include "platform/core/EditorMemory.h"
#include "platform/core/Prompts.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectFile.h"
#include "project/core/ProjectSettings.h"
#include "sources/core/ProjectFileIO.h"
#include "sources/ui/BackgroundWork.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString ProjectFilter = QStringLiteral("Quillora Project (*.qlp)|*.qlp");

} // namespace

ProjectCommands::ProjectCommands(Prompts& prompts, ProjectView& view, EditorMemory* memory,
                                 QObject* parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_view(view)
    , m_memory(memory)
    , m_saved(std::make_unique<ProjectSettings>(view.settings()))
    , m_caption(ProductInfo::windowCaption({}, false))
{
}

ProjectCommands::~ProjectCommands()
{
    m_fileWork.waitForFinished();
}

void ProjectCommands::resetProject()
{
    m_view.showProject(m_view.newProjectSettings());
    m_view.setStatusText({});
    m_projectFileName.clear();
    m_hasProjectFile = false;
    takeAsUnchanged();
}

void ProjectCommands::takeAsUnchanged()
{
    keepAsSaved(m_view.settings());
}

void ProjectCommands::keepAsSaved(ProjectSettings saved)
{
    *m_saved = std::move(saved);
    showCaption(false);
}

bool ProjectCommands::hasUnsavedChanges()
{
    showCaption(!m_view.settings().sameProjectAs(*m_saved));
    return m_unsavedChanges;
}

QString ProjectCommands::windowCaption() const
{
    return m_caption;
}

void ProjectCommands::showCaption(bool unsavedChanges)
{
    m_unsavedChanges = unsavedChanges;
    const QString caption = ProductInfo::windowCaption(
        m_hasProjectFile ? m_projectFileName : QString(), unsavedChanges);
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit windowCaptionChanged(caption);
}

void ProjectCommands::nameProject(const QString& path)
{
    m_projectFileName = path;
    m_hasProjectFile = true;
    showCaption(m_unsavedChanges);
    if (m_memory) {
        m_memory->rememberProject(path);
        m_memory->rememberFolder(QString::fromLatin1(EditorMemory::ProjectChooser),
                                 QFileInfo(path).path());
    }
}

bool ProjectCommands::mayClose()
{
    if (m_closeGranted) {
        m_closeGranted = false;
        return true;
    }
    // A question asked when nothing would be lost teaches the author to answer No.
    if (!hasUnsavedChanges())
        return true;
    switch (
        m_prompts.askYesNoCancel(QStringLiteral("Would You like to save project before exit?"))) {
    case Prompts::Answer::Cancel:
        return false;
    case Prompts::Answer::Yes:
        // Closing waits for the work the author just asked to keep: a save dialog cancelled or
        // a write that failed leaves the editor open.
        m_savingToClose = true;
        saveCommand([this](bool saved) {
            m_savingToClose = false;
            if (!saved)
                return;
            m_closeGranted = true;
            emit closeRequested();
        });
        return false;
    case Prompts::Answer::No:
        break;
    }
    return true;
}

void ProjectCommands::closeWhenWorkEnds()
{
    m_closeAfterWork = !m_savingToClose;
}

void ProjectCommands::save()
{
    saveCommand({});
}

void ProjectCommands::saveAs()
{
    saveElsewhere({});
}

void ProjectCommands::saveCommand(Outcome done)
{
    if (!m_hasProjectFile) {
        saveElsewhere(std::move(done));
        return;
    }
    saveProjectFile(m_projectFileName, [this, done = std::move(done)](bool saved) {
        if (saved) {
            if (done)
                done(true);
        } else {
            saveElsewhere(done);
        }
    });
}

// A project without a file, or one whose file could not be written (its folder turned
// read-only, the disk filled up): the author picks a place, as often as a write fails, so the
// work can always be kept somewhere.
void ProjectCommands::saveElsewhere(Outcome done)
{
    const auto gaveUp = [&done] {
        if (done)
            done(false);
    };
    QString start = m_lastSaveName.isEmpty() ? m_projectFileName : m_lastSaveName;
    if (start.isEmpty() && m_memory)
        start = m_memory->folder(QString::fromLatin1(EditorMemory::ProjectChooser));
    const auto chosen =
        m_prompts.saveFile(QStringLiteral("Select the filename to save the project..."),
                           ProjectFilter, QStringLiteral("qlp"), start);
    if (!chosen)
        return gaveUp();
    // The dialog adds ".qlp" only to a name without any dot, and asks before replacing only
    // the name it returns; a name that gets its ending here is asked about here.
    const QString path = ProjectFile::withExtension(*chosen, false);
    if (path != *chosen && QFileInfo::exists(path) &&
        !m_prompts.askYesNo(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path)))
        return gaveUp();
    m_lastSaveName = path;
    saveProjectFile(path, [this, path, done = std::move(done)](bool saved) {
        if (!saved) {
            saveElsewhere(done);
            return;
        }
        nameProject(path);
        if (done)
            done(true);
    });
}

// New and Open replace the project; the author may keep it first or take the command back, and
// a save that did not happen (its dialog cancelled, its write failed) keeps it as well.
void ProjectCommands::mayReplaceProject(const std::function<void()>& replace)
{
    if (!hasUnsavedChanges()) {
        replace();
        return;
    }
    switch (m_prompts.askYesNoCancel(QStringLiteral("Save current project?"))) {
    case Prompts::Answer::Cancel:
        return;
    case Prompts::Answer::Yes:
        saveCommand([replace](bool saved) {
            if (saved)
                replace();
        });
        return;
    case Prompts::Answer::No:
        break;
    }
    replace();
}

void ProjectCommands::newProject()
{
    mayReplaceProject([this] { resetProject(); });
}

void ProjectCommands::openProject()
{
    mayReplaceProject([this] { chooseProjectToOpen(); });
}

void ProjectCommands::chooseProjectToOpen()
{
    const auto chosen = m_prompts.openFile(
        QStringLiteral("Select the Quillora Project file to open..."), ProjectFilter,
        {m_lastOpenName, true, QString::fromLatin1(EditorMemory::ProjectChooser)});
    if (!chosen)
        return;
    m_lastOpenName = ProjectFile::withExtension(*chosen, QFileInfo::exists(*chosen));
    openProjectFile(m_lastOpenName);
}

void ProjectCommands::openNamedProject(const QString& path)
{
    // Opening a name with no file behind it starts a new project under that name, which is what
    // the command line means by it but never what a recent project on the menu means.
    if (!QFileInfo(path).isFile()) {
        if (m_memory)
            m_memory->forgetProject(path);
        m_prompts.error(QStringLiteral("The project \"%1\" is no longer there.").arg(path));
        return;
    }
    mayReplaceProject([this, path] {
        m_lastOpenName = path;
        openProjectFile(path);
    });
}

void ProjectCommands::openProjectFile(const QString& path, Outcome done)
{
    loadProjectFile(path, [this, path, done = std::move(done)](bool opened) {
        if (opened)
            nameProject(path);
        if (done)
            done(opened);
    });
}

void ProjectCommands::saveProjectFile(const QString& path, Outcome done)
{
    m_view.setStatusText(QStringLiteral("saving project %1...").arg(ProjectFile::statusPath(path)));
    m_view.holdOff(true);
    m_fileWorkRunning = true;
    // The worker writes one copy; the other is what the file then holds, for the comparisons
    // that follow. Both share their texts.
    const ProjectSettings project = m_view.settings();
    m_fileWork = runInBackground(
        this, [project, path] { return saveProject(project, path); },
        [this, path, project, done = std::move(done)](const QString& error) {
            m_fileWorkRunning = false;
            m_view.holdOff(false);
            if (!error.isEmpty()) {
                m_view.setStatusText(
                    QStringLiteral("project %1 not saved").arg(ProjectFile::statusPath(path)));
                m_prompts.error(error);
                fileWorkEnded(done, false);
                return;
            }
            m_view.setStatusText(
                QStringLiteral("project %1 saved").arg(ProjectFile::statusPath(path)));
            keepAsSaved(project);
            fileWorkEnded(done, true);
        });
}

void ProjectCommands::loadProjectFile(const QString& path, Outcome done)
{
    m_view.setStatusText(
        QStringLiteral("opening project %1...").arg(ProjectFile::statusPath(path)));
    m_view.holdOff(true);
    m_fileWorkRunning = true;
    m_fileWork = runInBackground(
        this,
        [path, project = m_view.newProjectSettings(), sort = m_view.fileListSort(),
         folder = QDir::currentPath()]() mutable {
            return loadProject(path, std::move(project), sort, folder);
        },
        [this, path, done = std::move(done)](LoadedProject loaded) {
            if (!showOpened(path, loaded)) {
                fileWorkEnded(done, false);
                return;
            }
            // Reading the shown project back, to compare the author's changes with, goes over
            // every row once more: it comes as an event of its own, the editor still held off,
            // so that the window answers in between. What it takes is the project as the editor
            // shows it: a colour or picture that could not be shown is no change.
            QTimer::singleShot(0, this, [this, path, isNew = loaded.isNew, done] {
                takeAsUnchanged();
                m_view.holdOff(false);
                m_view.setStatusText(
                    isNew ? QStringLiteral("project %1 is new: Save Project writes it")
                                .arg(ProjectFile::statusPath(path))
                          : QStringLiteral("project %1").arg(ProjectFile::statusPath(path)));
                m_fileWorkRunning = false;
                fileWorkEnded(done, true);
            });
        });
}

void ProjectCommands::fileWorkEnded(const Outcome& done, bool succeeded)
{
    if (done)
        done(succeeded);
    if (m_closeAfterWork && !m_fileWorkRunning) {
        m_closeAfterWork = false;
        QTimer::singleShot(0, this, &ProjectCommands::closeRequested);
    }
}

bool ProjectCommands::showOpened(const QString& path, LoadedProject& loaded)
{
    if (!loaded.error.isEmpty()) {
        m_fileWorkRunning = false;
        m_view.holdOff(false);
        m_view.setStatusText(
            QStringLiteral("project %1 not opened").arg(ProjectFile::statusPath(path)));
        m_prompts.error(loaded.error);
        return false;
    }
    // The project in the editor gives way only to one that could be read.
    resetProject();
    m_view.showLoaded(loaded);
    return true;
}
