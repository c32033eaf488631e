/*
 * Creates the editor's windows in a fixed order and links them. The main window comes first, then
 * the splash windows and the two About boxes, each built hidden and noted in the start-up trace.
 * The splash previews work through those splash windows, and read each role's splash settings from
 * the main window. The book preview sits on top of the previews and the book's About box.
 * connectMainWindow() then routes the main window's requests to them.
 */
#include "app/Startup.h"

#include "app/BookPreview.h"
#include "app/EditorAboutDialog.h"
#include "app/MainWindow.h"
#include "app/StartupTrace.h"
#include "platform/core/Platform.h"
#include "splash/ui/MessageSplash.h"
#include "splash/ui/PictureSplash.h"
#include "splash/ui/SplashPreviews.h"
#include "viewer/ui/BookAboutDialog.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Builds a window without showing it and notes "<objectName> created", so the window's own
// constructor must set its object name for the trace to tell windows apart.
template <typename T, typename... Args> std::unique_ptr<T> createHidden(Args&&... args)
{
    auto window = std::make_unique<T>(std::forward<Args>(args)...);
    StartupTrace::note(window->objectName() + QStringLiteral(" created"));
    return window;
}

} // namespace

// Members start in the order the class declares them, not the order written here, so the trace's
// "created" notes follow the declarations.
Startup::Startup(Platform& platform)
    : m_mainWindow(std::make_unique<MainWindow>(platform))
    , m_pictureSplash(createHidden<PictureSplash>())
    , m_closeMessageSplash(createHidden<MessageSplash>(SplashRole::Close))
    , m_startMessageSplash(createHidden<MessageSplash>(SplashRole::Start))
    , m_bookAbout(createHidden<BookAboutDialog>())
    , m_editorAbout(createHidden<EditorAboutDialog>(platform.desktop))
{
    m_bookAbout->setDesktop(&platform.desktop);
    // The lambda keeps a raw pointer to the main window; this holds because m_splashPreviews is
    // declared after m_mainWindow and so is destroyed before it.
    m_splashPreviews = std::make_unique<SplashPreviews>(
        platform.prompts, platform.pictures, *m_pictureSplash, *m_startMessageSplash,
        *m_closeMessageSplash,
        [form = m_mainWindow.get()](SplashRole role) { return form->splashSettings(role); });
    m_bookPreview = std::make_unique<BookPreview>(platform, *m_splashPreviews, *m_bookAbout);
    connectMainWindow();
}

// The main window asks for the windows made after it; they answer here.
void Startup::connectMainWindow()
{
    MainWindow* form = m_mainWindow.get();
    QObject::connect(form, &MainWindow::aboutRequested, m_editorAbout.get(),
                     [about = m_editorAbout.get()] { about->exec(); });
    QObject::connect(form, &MainWindow::testRequested, form,
                     [preview = m_bookPreview.get()](const ProjectSettings& settings) {
                         preview->run(settings);
                     });
    QObject::connect(
        form, &MainWindow::splashImagePreviewRequested, form,
        [previews = m_splashPreviews.get()](SplashRole role) { previews->previewImage(role); });
    QObject::connect(
        form, &MainWindow::splashMessagePreviewRequested, form,
        [previews = m_splashPreviews.get()](SplashRole role) { previews->previewMessage(role); });
}

// Members are destroyed in reverse order, so the book preview and the splash previews go before
// the windows they refer to.
Startup::~Startup() = default;

void Startup::showMainWindow()
{
    m_mainWindow->setActiveTab(0);
    // Without a primary screen the window keeps its default position; availableGeometry leaves out
    // the desktop's panels.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_mainWindow->move(screen->availableGeometry().center() - m_mainWindow->rect().center());
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}
