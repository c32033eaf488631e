#pragma once

#include "project/core/ProjectSettings.h"

#include <QWidget>
#include <memory>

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
class TAbForm;
class TOpSForm;
class ToolBarTab;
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

    ProjectSettings settings() const;
    // Every setting back to the state of a new project, and every list emptied.
    void ResetProject();

    QString statusText() const;
    void setStatusText(const QString& text);
    // Makes a tab active from code, which runs no check of the Options tab.
    void setActiveTab(int index);
    bool firstActivationDone() const { return m_activated; }
    bool isBusy() const { return m_busy; }
    // Holds off the tabs and the project commands while a long operation runs.
    void setBusy(bool busy);

public slots:
    void ExitButClick();
    void AbButClick();
    void MainLabelClick();
    void SavPrButClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void PageControl1Change();
    void CaptionEditChange(const QString& caption);
    void showProject(const ProjectSettings& settings);
    void registerStyling();
    void showScanControls(bool scanning);
    void scanEnded(bool foundPages, const QString& report);

    Platform& m_platform;
    FocusColouring* m_focusColouring;
    HoverStyling* m_hoverStyling;
    TAbForm* m_aboutBox = nullptr;
    std::unique_ptr<TOpSForm> OpSForm;

    bool m_activated = false;
    bool m_shown = false;
    bool m_tabChangeByCode = false;
    bool m_busy = false;
    bool m_closeAfterScan = false;
    QString m_statusBeforeBusy;
    QString m_defaultStartMessage;
    QString m_defaultCloseMessage;
    QString m_projectFileName;
    bool m_hasProjectFile = false;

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
