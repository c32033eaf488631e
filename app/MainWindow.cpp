#include "app/MainWindow.h"

#include "app/BookCommands.h"
#include "app/CompileTab.h"
#include "app/HeaderStrip.h"
#include "app/OptionsTab.h"
#include "app/ProjectCommands.h"
#include "app/SettledInputCheck.h"
#include "app/StartupSplash.h"
#include "app/StartupTrace.h"
#include "app/ToolBarTab.h"
#include "app/WindowDrops.h"
#include "platform/core/Desktop.h"
#include "platform/core/DocumentsFolder.h"
#include "platform/core/EditorMemory.h"
#include "platform/core/FileTypeRegistration.h"
#include "platform/core/Platform.h"
#include "platform/core/Prompts.h"
#include "platform/core/ScreenFit.h"
#include "project/core/ProductInfo.h"
#include "sources/core/ProjectFileIO.h"
#include "sources/ui/FilesTab.h"
#include "sources/ui/PagesTab.h"
#include "splash/ui/SplashEditor.h"
#include "viewer/core/PreviewSetup.h"
#include "widgets/FocusColouring.h"
#include "widgets/HoverStyling.h"
#include "widgets/Widgets.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString StartStatus = QStringLiteral("Select first the folder with your HTML or TXT files");
const QString ScanStopTip = QStringLiteral("Stop the scan and keep the files found so far");

// Tabs of a fixed width, as wide as their longest caption needs and no wider.
class FixedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        return {100, QTabBar::tabSizeHint(index).height()};
    }
};

class TabArea : public QTabWidget {
public:
    explicit TabArea(QWidget* parent)
        : QTabWidget(parent)
    {
        auto* bar = new FixedTabBar(this);
        bar->setAttribute(Qt::WA_Hover);
        setTabBar(bar);
    }
};

} // namespace

MainWindow::MainWindow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_platform(platform)
    , m_focusColouring(new FocusColouring(this))
    , m_hoverStyling(new HoverStyling(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setAcceptDrops(true);
    setDesignedFont();

    m_header = new HeaderStrip(this);
    buildTabs();
    QWidget* bottom = buildBottomButtons();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_header);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(bottom);
    sizeWindow();

    // The window as designed: a new project's settings, before any output folder is known.
    const SplashEditor* splash = m_options->splashEditor();
    showProject(
        ProjectSettings::defaults({}, splash->startMessageText(), splash->closeMessageText()));
    setStatusText(StartStatus);
    registerStyling();

    m_book = new BookCommands(platform.prompts, platform.desktop, this);
    ProjectView& view = *this;
    m_project = std::make_unique<ProjectCommands>(platform.prompts, view, &platform.memory);
    // First, since the other connections may ask for the comparison.
    connectChangeCheck();
    connectTabs();
    connectBookWork();
    connectScan();
    connectHeader();
    connectPreviews();
    addShortcuts();

    showStartupSplash();
    setWindowTitle(m_project->windowCaption());
    StartupTrace::note(QStringLiteral("MainForm created"));
}

namespace {

constexpr int DesignedFontPixels = 11;

} // namespace

void MainWindow::setDesignedFont()
{
    // The window was drawn for an 11-pixel font where desktops set 9 points; a desktop that asks
    // for larger text gets it, and the controls drawn to size grow with it.
    constexpr double DesignedPoints = 9.0;
    QFont compact = font();
    const double points = compact.pointSizeF() > 0 ? compact.pointSizeF() : DesignedPoints;
    compact.setPixelSize(
        std::max(DesignedFontPixels, qRound(DesignedFontPixels * points / DesignedPoints)));
    setFont(compact);
}

void MainWindow::sizeWindow()
{
    const QSize designed(606, 383);
    // At the designed font the designed size stands, as it always has, whatever the layouts would
    // ask for; with a larger one, the window is as large as its controls then need.
    const bool designedFont = font().pixelSize() == DesignedFontPixels;
    setMinimumSize(designedFont ? designed : minimumSizeHint().expandedTo(designed));
    const QSize grown(Widgets::designed(this, designed.width()),
                      Widgets::designed(this, designed.height()));
    if (!restoreGeometry(ScreenFit::fittedGeometry(m_platform.memory.windowGeometry())))
        resize(grown.expandedTo(minimumSize()));
}

void MainWindow::buildTabs()
{
    m_tabs = new TabArea(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_options = new OptionsTab(m_platform, m_tabs);
    m_pages = new PagesTab(m_tabs);
    m_files = new FilesTab(m_platform.prompts, m_tabs);
    m_toolBar = new ToolBarTab(m_platform, m_tabs);
    m_compile = new CompileTab(m_platform.prompts, m_tabs);
    m_tabs->addTab(m_options, QStringLiteral("Options"));
    m_tabs->addTab(m_files, QStringLiteral("Files"));
    m_tabs->addTab(m_pages, QStringLiteral("Pages"));
    m_tabs->addTab(m_toolBar, QStringLiteral("ToolBar"));
    m_tabs->addTab(m_compile, QStringLiteral("Compile"));
}

QWidget* MainWindow::buildBottomButtons()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    buildStatusBar(panel);
    m_exitButton = new QPushButton(QStringLiteral("Exit"), panel);
    m_exitButton->setObjectName(QStringLiteral("ExitBut"));
    m_exitButton->setToolTip(QStringLiteral("Close Quillora"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 4, 2);
    layout->addWidget(m_statusBar, 1);
    layout->addWidget(m_exitButton);
    return panel;
}

void MainWindow::buildStatusBar(QWidget* panel)
{
    m_statusBar = new QStatusBar(panel);
    m_statusBar->setObjectName(QStringLiteral("SB"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setObjectName(QStringLiteral("SBPanel"));
    m_statusBar->addWidget(m_statusPanel, 1);
    m_stopButton = new QPushButton(QStringLiteral("Stop"), m_statusBar);
    m_stopButton->setObjectName(QStringLiteral("StopBut"));
    m_stopButton->setToolTip(ScanStopTip);
    m_stopButton->hide();
    m_statusBar->addPermanentWidget(m_stopButton);
    // Escape stops a scan wherever the focus is, even with the tabbed area held off.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
}

void MainWindow::connectPreviews()
{
    const SplashEditor* splash = m_options->splashEditor();
    connect(splash, &SplashEditor::imagePreviewRequested, this,
            &MainWindow::splashImagePreviewRequested);
    connect(splash, &SplashEditor::messagePreviewRequested, this,
            &MainWindow::splashMessagePreviewRequested);
}

void MainWindow::connectTabs()
{
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::checkOptionsOnTabChange);
    connect(m_options, &OptionsTab::captionChanged, m_compile, &CompileTab::setBookFileName);
    connect(m_files, &FilesTab::busyChanged, this, &MainWindow::setBusy);
    connect(m_files, &FilesTab::scanStarted, m_pages, &PagesTab::startScan);
    connect(m_files, &FilesTab::availableChanged, m_pages, &PagesTab::rebuildAvailable);
    connect(m_pages, &PagesTab::reported, this, &MainWindow::setStatusText);
    // Order by links reads the pages as Build does: the commands wait for it, and Stop, Escape
    // and a close end it.
    connect(m_pages, &PagesTab::orderingChanged, this, [this](bool running) {
        setBusy(running);
        showScanControls(running);
        m_stopButton->setToolTip(
            running ? QStringLiteral("Stop ordering; the page list stays as it was") : ScanStopTip);
        if (!running && m_closeAfterWork) {
            m_closeAfterWork = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    connect(m_stopButton, &QPushButton::clicked, m_pages, &PagesTab::stopOrdering);
    connect(m_stopShortcut, &QShortcut::activated, m_pages, &PagesTab::stopOrdering);
    m_pages->setRootFolderSource([this] { return m_files->rootFolder(); });
    m_files->setPageCountSource([this] { return m_pages->state().pages.size(); });
}

// Test, Build and Check links; Stop and Escape end the book's work as they end a scan.
void MainWindow::connectBookWork()
{
    connect(m_compile, &CompileTab::testRequested, this, &MainWindow::testBook);
    connect(m_compile, &CompileTab::buildRequested, this, &MainWindow::buildBook);
    connect(m_compile, &CompileTab::checkLinksRequested, this, &MainWindow::checkLinks);
    connect(m_book, &BookCommands::progressText, this, &MainWindow::setStatusText);
    connect(m_book, &BookCommands::finished, this, &MainWindow::bookWorkEnded);
    connect(m_stopButton, &QPushButton::clicked, m_book, &BookCommands::stop);
    connect(m_stopShortcut, &QShortcut::activated, m_book, &BookCommands::stop);
}

void MainWindow::connectScan()
{
    connect(m_files, &FilesTab::scanStarted, this, [this] { showScanControls(true); });
    connect(m_files, &FilesTab::scanProgress, this, [this](qsizetype found) {
        setStatusText(found == 1
                          ? QStringLiteral("Scanning the folder: 1 file found")
                          : QStringLiteral("Scanning the folder: %1 files found").arg(found));
    });
    connect(m_files, &FilesTab::scanEnded, this, &MainWindow::scanEnded);
    connect(m_stopButton, &QPushButton::clicked, m_files, &FilesTab::stopScan);
    connect(m_stopShortcut, &QShortcut::activated, m_files, &FilesTab::stopScan);
}

// The header's commands, and Exit, whose close the project commands may hold up with the
// closing question.
void MainWindow::connectHeader()
{
    ProjectCommands* project = m_project.get();
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_header, &HeaderStrip::aboutRequested, this, &MainWindow::aboutRequested);
    connect(m_header, &HeaderStrip::productNameClicked, this, &MainWindow::openWebSite);
    connect(m_header, &HeaderStrip::newProjectRequested, project, &ProjectCommands::newProject);
    connect(m_header, &HeaderStrip::openProjectRequested, project, &ProjectCommands::openProject);
    connect(m_header, &HeaderStrip::saveProjectRequested, project, &ProjectCommands::save);
    connect(m_header, &HeaderStrip::saveProjectAsRequested, project, &ProjectCommands::saveAs);
    connect(m_header, &HeaderStrip::recentProjectRequested, project,
            &ProjectCommands::openNamedProject);
    m_header->setRecentProjects([this] { return m_platform.memory.recentProjects(); });
    connect(project, &ProjectCommands::closeRequested, this, &QWidget::close);
}

// The caption shows whether the project differs from its file. What the author does anywhere in
// the program may change it, and so may a scan or an ordering that ends on its own; rather than
// follow each control, the project as Save would write it is compared with the file's a moment
// after such an event.
void MainWindow::connectChangeCheck()
{
    m_changeCheck = new SettledInputCheck([this] { checkForChanges(); }, this);
    connect(m_project.get(), &ProjectCommands::windowCaptionChanged, this,
            &QWidget::setWindowTitle);
    connect(m_pages, &PagesTab::reported, m_changeCheck, &SettledInputCheck::schedule);
}

bool MainWindow::captionIsCurrent() const
{
    return !m_changeCheck->isPending();
}

void MainWindow::checkForChanges()
{
    // Whatever is under way finishes first; its end asks again.
    if (m_busy || !m_firstActivationDone)
        return;
    m_project->hasUnsavedChanges();
}

// Keys for the commands an author gives all day; each works as a click on its button would.
void MainWindow::addShortcuts()
{
    m_header->addShortcuts();
    m_compile->addShortcuts();
    // Spelled out: not every desktop's key bindings name a Quit key.
    Widgets::clickOnKeys(m_exitButton, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

MainWindow::~MainWindow()
{
    // No event of the windows going may start a comparison with the project commands gone.
    delete m_changeCheck;
}

SplashSettings MainWindow::splashSettings(SplashRole role) const
{
    return m_options->splashEditor()->settingsOf(role);
}

void MainWindow::showStartupSplash()
{
    m_startupSplash = std::make_unique<StartupSplash>();
    m_startupSplash->exec();
}

void MainWindow::registerStyling()
{
    m_options->registerStyling(*m_focusColouring, *m_hoverStyling);
    m_files->registerStyling(*m_focusColouring, *m_hoverStyling);
    m_pages->registerStyling(*m_focusColouring, *m_hoverStyling);
    m_toolBar->registerStyling(*m_focusColouring, *m_hoverStyling);
    m_compile->registerStyling(*m_focusColouring, *m_hoverStyling);
    // Exit belongs to both groups; the status bar resets the settings buttons.
    m_hoverStyling->addButton(m_exitButton, HoverStyling::Group::Settings);
    m_hoverStyling->addButton(m_exitButton, HoverStyling::Group::Lists);
    m_hoverStyling->addResetSurface(m_statusBar, HoverStyling::Group::Settings);
}

ProjectSettings MainWindow::settings() const
{
    ProjectSettings result;
    m_options->readInto(result);
    m_files->readInto(result);
    m_pages->readInto(result);
    m_toolBar->readInto(result);
    m_compile->readInto(result);
    return result;
}

ProjectSettings MainWindow::newProjectSettings() const
{
    return ProjectSettings::defaults(DefaultOutputFolder(m_platform.documents),
                                     m_defaultStartMessage, m_defaultCloseMessage);
}

// Every tab takes its settings in the order a new project sets them: the Options tab, the splash
// options shown from their start, the files and pages, the toolbar, the Compile tab.
void MainWindow::showProject(const ProjectSettings& settings)
{
    m_options->apply(settings);
    m_files->apply(settings);
    m_pages->apply(settings);
    m_toolBar->apply(settings);
    m_compile->apply(settings);
}

QString MainWindow::statusText() const
{
    return m_statusPanel->text();
}

void MainWindow::setStatusText(const QString& text)
{
    m_statusPanel->setText(text);
}

void MainWindow::setActiveTab(int index)
{
    m_tabChangeByCode = true;
    m_tabs->setCurrentIndex(index);
    m_tabChangeByCode = false;
}

bool MainWindow::event(QEvent* event)
{
    // Only the first activation sets things up; returning from a message box, a splash or the
    // About box must leave the editor exactly as it was.
    if (event->type() == QEvent::WindowActivate && !m_activated)
        onFirstActivation();
    return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        StartupTrace::note(QStringLiteral("MainForm shown"));
    }
    QWidget::showEvent(event);
}

void MainWindow::onFirstActivation()
{
    // Marked at once, since further activations may come while the project named on the command
    // line opens.
    m_activated = true;
    if (const QString message = m_platform.registration.registerProjectFileType();
        !message.isEmpty())
        m_platform.prompts.error(message);
    SplashEditor* splash = m_options->splashEditor();
    splash->selectStartOptions(false);
    m_defaultStartMessage = splash->startMessageText();
    m_defaultCloseMessage = splash->closeMessageText();
    // The editor still holds a new project's settings, which a named file is read over. A file
    // that cannot be read leaves the editor as a new project, output folder included.
    if (m_commandLineProject.isEmpty()) {
        firstActivationEnded();
        return;
    }
    m_project->openProjectFile(m_commandLineProject, [this](bool) { firstActivationEnded(); });
}

void MainWindow::firstActivationEnded()
{
    if (!m_project->hasProjectFile())
        m_compile->setOutputFolder(DefaultOutputFolder(m_platform.documents));
    m_toolBar->syncSeparators();
    // The editor now holds what a new project, or the file named, starts as.
    m_project->takeAsUnchanged();
    m_firstActivationDone = true;
    StartupTrace::note(QStringLiteral("first activation"));
}

void MainWindow::holdOff(bool held)
{
    // While a long operation runs, nothing may start another one or change what it works on.
    m_busy = held;
    m_tabs->setEnabled(!held);
    m_header->setProjectCommandsEnabled(!held);
}

void MainWindow::setBusy(bool busy)
{
    holdOff(busy);
    if (busy) {
        m_statusBeforeBusy = statusText();
    } else {
        setStatusText(m_statusBeforeBusy);
        // A scan or an ordering has brought its results in.
        m_changeCheck->schedule();
    }
}

void MainWindow::showScanControls(bool scanning)
{
    m_stopButton->setVisible(scanning);
    m_stopShortcut->setEnabled(scanning);
}

void MainWindow::scanEnded(bool foundPages, const QString& report)
{
    showScanControls(false);
    if (foundPages)
        m_pages->finishScan();
    // What the scan has to tell outlives the busy spell, which would put the old text back; a
    // line from before the scan ("Select first the folder…", the last build's end) no longer
    // describes anything.
    const qsizetype listed = m_files->fileList().size();
    m_statusBeforeBusy = !report.isEmpty() ? report
                         : listed == 1
                             ? QStringLiteral("Folder scanned: 1 file listed")
                             : QStringLiteral("Folder scanned: %1 files listed").arg(listed);
    if (m_closeAfterWork) {
        m_closeAfterWork = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A scan is stopped first; the closing question follows once its rows are in place.
    if (m_files->isScanning()) {
        event->ignore();
        m_closeAfterWork = true;
        m_files->stopScan();
        return;
    }
    if (m_book->isRunning()) {
        event->ignore();
        m_closeAfterWork = true;
        m_book->stop();
        return;
    }
    if (m_pages->isOrdering()) {
        event->ignore();
        m_closeAfterWork = true;
        m_pages->stopOrdering();
        return;
    }
    // A save or an open is finished first, so neither the file nor the project read is lost.
    if (m_project->isWorking()) {
        event->ignore();
        m_project->closeWhenWorkEnds();
        return;
    }
    if (m_busy || !m_project->mayClose()) {
        event->ignore();
        return;
    }
    m_platform.memory.rememberWindowGeometry(saveGeometry());
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_busy && droppedItem(event->mimeData()).kind != DroppedItem::Kind::None)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const DroppedItem dropped = droppedItem(event->mimeData());
    if (m_busy || dropped.kind == DroppedItem::Kind::None)
        return;
    event->acceptProposedAction();
    // Queued, so that the dragging program is released before any question is asked.
    QTimer::singleShot(0, this, [this, dropped] {
        if (m_busy)
            return;
        if (dropped.kind == DroppedItem::Kind::Project) {
            m_project->openNamedProject(dropped.path);
            return;
        }
        m_platform.memory.rememberFolder(QString::fromLatin1(EditorMemory::RootFolderChooser),
                                         dropped.path);
        m_files->loadRootFolder(dropped.path);
    });
}

bool MainWindow::startPageChosen(const ProjectSettings& settings)
{
    if (chosenStartPage(settings))
        return true;
    m_platform.prompts.information(QStringLiteral("Select start page please!"));
    setActiveTab(m_tabs->indexOf(m_pages));
    return false;
}

void MainWindow::testBook()
{
    const ProjectSettings current = settings();
    if (startPageChosen(current))
        emit testRequested(current);
}

void MainWindow::buildBook()
{
    const ProjectSettings current = settings();
    if (m_busy || !startPageChosen(current))
        return;
    startBookWork();
    m_book->build(current);
}

void MainWindow::checkLinks()
{
    const ProjectSettings current = settings();
    if (m_busy || !startPageChosen(current))
        return;
    startBookWork();
    m_book->checkLinks(current);
}

void MainWindow::startBookWork()
{
    setBusy(true);
    m_stopButton->setToolTip(QStringLiteral("Stop the work; nothing is written"));
    showScanControls(true);
}

void MainWindow::bookWorkEnded(const QString& text)
{
    showScanControls(false);
    m_stopButton->setToolTip(ScanStopTip);
    m_statusBeforeBusy = text;
    setBusy(false);
    if (m_closeAfterWork) {
        m_closeAfterWork = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::checkOptionsOnTabChange()
{
    if (m_tabChangeByCode || m_options->holdsValidSettings())
        return;
    m_platform.prompts.information(QStringLiteral("Incorrect information, please check it!"));
    setActiveTab(0);
}

void MainWindow::openWebSite()
{
    m_platform.desktop.open(ProductInfo::WebAddress);
}

FileListSort MainWindow::fileListSort() const
{
    return m_files->fileList().sortState();
}

// The settings go to the tabs as a new project's would; a picture that does not load, or a
// colour that is no colour, is reported in the order the file holds them, and shows the built-in
// picture or the default colour while its stored text is kept.
void MainWindow::showLoaded(LoadedProject& loaded)
{
    const ProjectSettings& s = loaded.settings;
    const QString iconError = m_options->apply(s);
    m_files->showLoaded(s.pages.rootFolder, std::move(loaded.files));
    m_pages->showLoaded(s);
    const QString logoError = m_toolBar->apply(s);
    m_compile->apply(s);
    for (const QString& message : {iconError, loaded.colorError, logoError})
        if (!message.isEmpty())
            m_platform.prompts.error(message);
}
