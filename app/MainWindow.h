#pragma once

#include "app/ProjectCommands.h"
#include "project/core/ProjectSettings.h"
#include "splash/core/SplashRules.h"

#include <QWidget>
#include <memory>

class BookCommands;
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
class SettledInputCheck;
class StartupSplash;
class ToolBarTab;
struct Platform;

// The project editor: the header with the project commands, the five tabs that hold the open
// project's settings, the status bar and Exit, and the wiring between them; New, Open and Save
// are ProjectCommands'. Closing it ends the program.
class MainWindow : public QWidget, private ProjectView {
    Q_OBJECT
public:
    explicit MainWindow(Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start or close splash settings as the Options tab holds them now.
    SplashSettings splashSettings(SplashRole role) const;

    ProjectSettings settings() const override;
    // Every tab shows these settings, as a new project's are shown.
    void showProject(const ProjectSettings& settings) override;
    ProjectSettings newProjectSettings() const override;
    // New, Open and Save, and the project's file.
    ProjectCommands& projectCommands() const { return *m_project; }

    QString statusText() const;
    void setStatusText(const QString& text) override;
    // Makes a tab active from code, which runs no check of the Options tab.
    void setActiveTab(int index);
    // The first activation has set the editor up, the project named on the command line opened.
    bool firstActivationDone() const { return m_firstActivationDone; }

    // The project named as the program's first argument, opened at the first activation.
    void setCommandLineProject(const QString& path) { m_commandLineProject = path; }
    bool isBusy() const { return m_busy; }
    // The caption tells whether the project has unsaved changes: no comparison waits to follow
    // the author's last change.
    bool captionIsCurrent() const;
    // Holds off the tabs and the project commands while a long operation runs.
    void setBusy(bool busy);

signals:
    // The windows these open are made after the main window, by whoever made it.
    void aboutRequested();
    // Test: the book in its reader window, with the project's settings as they stand.
    void testRequested(const ProjectSettings& settings);
    // The Options tab's Preview buttons: the start or close splash as it is set now.
    void splashImagePreviewRequested(SplashRole role);
    void splashMessagePreviewRequested(SplashRole role);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A folder dropped becomes the root folder, a project file dropped is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One builder per area of the window, and one per group of connections.
    void buildTabs();
    QWidget* buildBottomButtons();
    void buildStatusBar(QWidget* panel);
    // The designed font at the designed desktop font, larger with a larger one; then the
    // designed size, or as much as the larger font needs, or the size the author left the window
    // at, where the last run remembered one.
    void setDesignedFont();
    void sizeWindow();
    void connectTabs();
    void connectBookWork();
    void connectScan();
    void connectHeader();
    void connectPreviews();
    void connectChangeCheck();
    void addShortcuts();

    void showStartupSplash();
    void onFirstActivation();
    // A tab chosen by the author shows only while the Options tab holds valid settings.
    void checkOptionsOnTabChange();
    void openWebSite();
    // Test asks for the book's preview; Build writes its EPUB; Check links checks its pages'
    // links. Each first makes sure a start page is chosen.
    void testBook();
    void buildBook();
    void checkLinks();
    void firstActivationEnded();
    FileListSort fileListSort() const override;
    void showLoaded(LoadedProject& loaded) override;
    void holdOff(bool held) override;
    void registerStyling();
    void showScanControls(bool scanning);
    // Build and Check links share the check of Test and the Stop of the scan.
    bool startPageChosen(const ProjectSettings& settings);
    void startBookWork();
    void bookWorkEnded(const QString& text);
    void scanEnded(bool foundPages, const QString& report);
    // Whether the project now differs from its file is worked out a moment after the last
    // change, once for a burst of typing, so each key stays cheap however large the project.
    void checkForChanges();

    Platform& m_platform;
    FocusColouring* m_focusColouring;
    HoverStyling* m_hoverStyling;
    std::unique_ptr<StartupSplash> m_startupSplash;

    bool m_activated = false;
    bool m_firstActivationDone = false;
    bool m_shown = false;
    bool m_tabChangeByCode = false;
    bool m_busy = false;
    // A close asked for while a scan or a book's work ran; it comes back, closing question and
    // all, at the end.
    bool m_closeAfterWork = false;
    BookCommands* m_book = nullptr;
    QString m_statusBeforeBusy;
    QString m_defaultStartMessage;
    QString m_defaultCloseMessage;
    QString m_commandLineProject;

    HeaderStrip* m_header;
    QTabWidget* m_tabs;
    OptionsTab* m_options;
    FilesTab* m_files;
    PagesTab* m_pages;
    ToolBarTab* m_toolBar;
    CompileTab* m_compile;
    QStatusBar* m_statusBar;
    QLabel* m_statusPanel;
    QPushButton* m_exitButton;
    QPushButton* m_stopButton;
    QShortcut* m_stopShortcut;
    SettledInputCheck* m_changeCheck = nullptr;
    // Last, so that it goes first: a save under way reaches the disk while the tabs still stand.
    std::unique_ptr<ProjectCommands> m_project;
};
