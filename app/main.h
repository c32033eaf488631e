#pragma once

#include "project/core/ProjectSettings.h"
#include "splash/core/SplashRules.h"

#include <QWidget>
#include <memory>

class BackgroundTask;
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
class TAbForm;
class TOpSForm;
class ToolBarTab;
struct LoadedProject;
struct Platform;

// The project editor: the header with the project commands, the five tabs that hold the open
// project's settings, the status bar and Exit. Closing it ends the program.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(Platform& platform, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The editor's About box; it is created after the main window.
    void setAboutBox(TAbForm* aboutBox) { m_aboutBox = aboutBox; }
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
    bool firstActivationDone() const { return m_activated; }

    // The project named as the program's first argument, opened at the first activation.
    void setCommandLineProject(const QString& path) { m_commandLineProject = path; }
    QString projectFileName() const { return m_projectFileName; }
    bool hasProjectFile() const { return m_hasProjectFile; }

    // Write the project to `path`, or read it from there over a new project's settings. Both
    // hold off the tabs and the project commands while they run and keep the window answering;
    // they return whether the file was written or read. An error is shown as a message, and a
    // file that cannot be read leaves the editor's project as it was.
    bool SaveProjectFile(const QString& path);
    bool LoadProjectFile(const QString& path);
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
    void showLoaded(LoadedProject& loaded);

    // Saves the project, through the save dialog when it has no file or its file cannot be
    // written; true once it is on disk.
    bool saveCommand();
    bool mayReplaceProject();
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
    TAbForm* m_aboutBox = nullptr;
    BookPreview* m_bookPreview = nullptr;
    std::unique_ptr<TOpSForm> OpSForm;

    bool m_activated = false;
    bool m_shown = false;
    bool m_tabChangeByCode = false;
    bool m_busy = false;
    bool m_closeAfterScan = false;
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
    BackgroundTask* m_fileTask;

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
