#pragma once

#include "project/core/ProjectSettings.h"
#include "splash/core/SplashRules.h"

#include <QFuture>
#include <QWidget>
#include <functional>
#include <memory>

class BookCommands;
class BookPreview;
class CompileTab;
class FilesTab;
class FocusColouring;
class HeaderStrip;
class HoverStyling;
class OptionsTab;
class PagesTab;
class QLabel;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTabWidget;
class SplashEditor;
class SplashPreviews;
class EditorAboutDialog;
class StartupSplash;
class ToolBarTab;
struct LoadedProject;
struct Platform;

// The project editor: the header with the project commands, the five tabs that hold the open
// project's settings, the status bar and Exit. Closing it ends the program.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The editor's About box; it is created after the main window.
    void setAboutBox(EditorAboutDialog* aboutBox) { m_aboutBox = aboutBox; }
    // The previews the Options tab's Preview buttons run; they are made after the main window.
    void setSplashPreviews(SplashPreviews* previews);
    // Test runs the book in its reader window; the preview is made after the main window.
    void setBookPreview(BookPreview* preview) { m_bookPreview = preview; }
    // The start or close splash settings as the Options tab holds them now.
    SplashSettings splashSettings(SplashRole role) const;

    ProjectSettings settings() const;
    // Every tab shows these settings, as a new project's are shown.
    void showProject(const ProjectSettings& settings);
    // Every setting back to the state of a new project, and every list emptied.
    void ResetProject();
    ProjectSettings newProjectSettings() const;

    QString statusText() const;
    void setStatusText(const QString& text);
    // Makes a tab active from code, which runs no check of the Options tab.
    void setActiveTab(int index);
    // The first activation has set the editor up, the project named on the command line opened.
    bool firstActivationDone() const { return m_firstActivationDone; }

    // The project named as the program's first argument, opened at the first activation.
    void setCommandLineProject(const QString& path) { m_commandLineProject = path; }
    QString projectFileName() const { return m_projectFileName; }
    bool hasProjectFile() const { return m_hasProjectFile; }

    // Whether a file was written or read; a command goes on from there.
    using Outcome = std::function<void(bool)>;
    // Write the project to `path`, or read it from there over a new project's settings. Both
    // hold off the tabs and the project commands, start the work on a worker and return at
    // once; `done` follows on the window's thread when the work has ended. An error is shown as
    // a message, and a file that cannot be read leaves the editor's project as it was.
    void SaveProjectFile(const QString& path, Outcome done = {});
    void LoadProjectFile(const QString& path, Outcome done = {});
    bool isBusy() const { return m_busy; }
    // Holds off the tabs and the project commands while a long operation runs.
    void setBusy(bool busy);

public slots:
    void ExitButClick();
    void AbButClick();
    void MainLabelClick();
    void NewPRButClick();
    void OpenPRButClick();
    void SavPrButClick();
    void TestButClick();
    void BuildButClick();
    void CheckButClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void PageControl1Change();
    void CaptionEditChange(const QString& caption);
    bool showOpened(const QString& path, LoadedProject& loaded);
    void showLoaded(LoadedProject& loaded);
    void firstActivationEnded();
    // The end of a save or an open: the command goes on, and a close asked for meanwhile
    // follows once nothing runs any more.
    void fileWorkEnded(const Outcome& done, bool succeeded);

    // Saves the project, through the save dialog when it has no file or its file cannot be
    // written; `done` learns whether it is on disk.
    void saveCommand(Outcome done);
    // Offers the save dialog, as often as a write fails, until the project is on disk or the
    // author gives up.
    void saveElsewhere(Outcome done);
    // New and Open go on with `replace` once the author has let the project go.
    void mayReplaceProject(const std::function<void()>& replace);
    void chooseProjectToOpen();
    // Holds off the tabs and the project commands, without touching the status text.
    void holdOff(bool held);
    void registerStyling();
    void showScanControls(bool scanning);
    // Build and Check links share the checks of Test and the Stop of the scan.
    bool startPageChosen(const ProjectSettings& settings);
    void startBookWork();
    void bookWorkEnded(const QString& text);
    void scanEnded(bool foundPages, const QString& report);

    Platform& m_platform;
    FocusColouring* m_focusColouring;
    HoverStyling* m_hoverStyling;
    EditorAboutDialog* m_aboutBox = nullptr;
    BookPreview* m_bookPreview = nullptr;
    std::unique_ptr<StartupSplash> OpSForm;

    bool m_activated = false;
    bool m_firstActivationDone = false;
    bool m_shown = false;
    bool m_tabChangeByCode = false;
    bool m_busy = false;
    // A close asked for while work ran; it comes back, closing question and all, at the end.
    bool m_closeAfterWork = false;
    // The closing question's Yes is saving; the window closes when that save has succeeded.
    bool m_savingToClose = false;
    bool m_closeConfirmed = false;
    BookCommands* m_book = nullptr;
    QString m_statusBeforeBusy;
    QString m_defaultStartMessage;
    QString m_defaultCloseMessage;
    QString m_projectFileName;
    bool m_hasProjectFile = false;
    QString m_commandLineProject;
    // Each file dialog opens with the name last chosen in it during this run.
    QString m_lastSaveName;
    QString m_lastOpenName;
    // A save or an open on the worker; the window waits for it before it goes.
    QFuture<void> m_fileWork;
    bool m_fileWorkRunning = false;

    HeaderStrip* Panel6;
    QTabWidget* PageControl1;
    OptionsTab* m_options;
    FilesTab* m_files;
    PagesTab* m_pages;
    ToolBarTab* m_toolBar;
    CompileTab* m_compile;
    QStatusBar* SB;
    QLabel* m_statusPanel;
    QPushButton* ExitBut;
    QPushButton* StopBut;
    QShortcut* m_stopShortcut;
};
