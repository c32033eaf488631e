#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class EditorMemory;
class Prompts;
struct FileListSort;
struct LoadedProject;
struct ProjectSettings;

// What the project commands need of the editor that shows the project.
class ProjectView {
public:
    virtual ~ProjectView() = default;

    // The project as the editor holds it now.
    virtual ProjectSettings settings() const = 0;
    // A new project's settings, which a file is read over.
    virtual ProjectSettings newProjectSettings() const = 0;
    // The rows of an opened project come in the file list's current order.
    virtual FileListSort fileListSort() const = 0;
    virtual void showProject(const ProjectSettings& settings) = 0;
    // Shows a project read from its file, and reports what of it could not be shown.
    virtual void showLoaded(LoadedProject& loaded) = 0;
    // Holds off the tabs and the project commands, without touching the status text.
    virtual void holdOff(bool held) = 0;
    virtual void setStatusText(const QString& text) = 0;
};

// New, Open, Save and Save As: the project's file and whether it has one, whether the project holds
// changes its file lacks, the question whether to keep the project before it is replaced or the
// editor closes (asked only when it does), and the writing and reading of the file on a worker
// while the editor stays answering. With a memory, every project opened or saved joins the recent
// projects.
class ProjectCommands : public QObject {
    Q_OBJECT
public:
    ProjectCommands(Prompts& prompts, ProjectView& view, EditorMemory* memory = nullptr,
                    QObject* parent = nullptr);
    // A save under way reaches the disk whole before the commands go.
    ~ProjectCommands() override;

    QString projectFileName() const { return m_projectFileName; }
    bool hasProjectFile() const { return m_hasProjectFile; }
    // A save or an open runs on the worker.
    bool isWorking() const { return m_fileWorkRunning; }

    // Whether the project in the editor differs from what was last read from or written to its
    // file, or, without a file, from a new project. Compares the editor's project now, and shows
    // the answer in the caption.
    bool hasUnsavedChanges();
    // The editor's caption as last worked out: the project's name, marked while it has changes.
    QString windowCaption() const;
    // The project as the editor holds it now counts as kept: the editor has just finished setting
    // a new project up.
    void takeAsUnchanged();

    // Every setting back to the state of a new project, every list emptied, the status text
    // cleared and the project's file forgotten.
    void resetProject();

    // Whether a file was written or read; a command goes on from there.
    using Outcome = std::function<void(bool)>;
    // Write the project to `path`, or read it from there over a new project's settings. Both
    // hold off the tabs and the project commands, start the work on a worker and return at
    // once; `done` follows on this object's thread when the work has ended. An error is shown
    // as a message, and a file that cannot be read leaves the editor's project as it was.
    void saveProjectFile(const QString& path, Outcome done = {});
    void loadProjectFile(const QString& path, Outcome done = {});
    // Reads `path` as loadProjectFile() does; a file that could be read becomes the project's.
    void openProjectFile(const QString& path, Outcome done = {});

    // The closing question, once nothing runs any more: whether the editor may go now. Its Yes
    // saves first and asks for the close again once the project is on disk; a save dialog
    // cancelled or a write that failed keeps the editor open.
    bool mayClose();
    // A close asked for while a save or an open runs is asked for again once the work has
    // ended, unless that work is the closing question's own save.
    void closeWhenWorkEnds();

public slots:
    void newProject();
    void openProject();
    void save();
    // Save under a name the author chooses, which becomes the project's file.
    void saveAs();
    // Open `path` (a recent project, a file dropped on the window) once the author has let the
    // project go; one that has gone leaves the recent projects.
    void openNamedProject(const QString& path);

signals:
    // The editor is to close, and to ask mayClose() again on the way.
    void closeRequested();
    // The project's name or whether it has unsaved changes is another now.
    void windowCaptionChanged(const QString& caption);

private:
    // Saves the project, through the save dialog when it has no file or its file cannot be
    // written; `done` learns whether it is on disk.
    void saveCommand(Outcome done);
    // Offers the save dialog, as often as a write fails, until the project is on disk or the
    // author gives up.
    void saveElsewhere(Outcome done);
    // New and Open go on with `replace` once the author has let the project go.
    void mayReplaceProject(const std::function<void()>& replace);
    void chooseProjectToOpen();
    // The end of a save or an open: the command goes on, and a close asked for meanwhile
    // follows once nothing runs any more.
    void fileWorkEnded(const Outcome& done, bool succeeded);
    // The project read, in place of the editor's, or the reason it could not be read.
    bool showOpened(const QString& path, LoadedProject& loaded);
    void nameProject(const QString& path);
    // What the file holds now, or what a new project starts as.
    void keepAsSaved(ProjectSettings saved);
    void showCaption(bool unsavedChanges);

    Prompts& m_prompts;
    ProjectView& m_view;
    EditorMemory* m_memory;
    QString m_projectFileName;
    bool m_hasProjectFile = false;
    // The project as its file holds it, which the editor's is compared with.
    std::unique_ptr<ProjectSettings> m_saved;
    bool m_unsavedChanges = false;
    QString m_caption;
    // Each file dialog opens with the name last chosen in it during this run.
    QString m_lastSaveName;
    QString m_lastOpenName;
    // A save or an open on the worker; the commands wait for it before they go.
    QFuture<void> m_fileWork;
    bool m_fileWorkRunning = false;
    bool m_closeAfterWork = false;
    // The closing question's Yes is saving; the close it asked for comes when that save has
    // succeeded, and is then granted without a second question.
    bool m_savingToClose = false;
    bool m_closeGranted = false;
};
