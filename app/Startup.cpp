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

template <typename T, typename... Args> std::unique_ptr<T> createHidden(Args&&... args)
{
    auto window = std::make_unique<T>(std::forward<Args>(args)...);
    StartupTrace::note(window->objectName() + QStringLiteral(" created"));
    return window;
}

} // namespace

Startup::Startup(Platform& platform)
    : MainForm(std::make_unique<MainWindow>(platform))
    , SpForm(createHidden<PictureSplash>())
    , SlpMesForm(createHidden<MessageSplash>(SplashRole::Close))
    , SlpStMesForm(createHidden<MessageSplash>(SplashRole::Start))
    , AboutForm(createHidden<BookAboutDialog>())
    , AbForm(createHidden<EditorAboutDialog>(platform.desktop))
{
    AboutForm->setDesktop(&platform.desktop);
    Previews = std::make_unique<SplashPreviews>(
        platform.prompts, platform.pictures, *SpForm, *SlpStMesForm, *SlpMesForm,
        [form = MainForm.get()](SplashRole role) { return form->splashSettings(role); });
    Preview = std::make_unique<BookPreview>(platform, *Previews, *AboutForm);
    connectMainWindow();
}

// The main window asks for the windows made after it; they answer here.
void Startup::connectMainWindow()
{
    MainWindow* form = MainForm.get();
    QObject::connect(form, &MainWindow::aboutRequested, AbForm.get(),
                     [about = AbForm.get()] { about->exec(); });
    QObject::connect(
        form, &MainWindow::testRequested, form,
        [preview = Preview.get()](const ProjectSettings& settings) { preview->run(settings); });
    QObject::connect(
        form, &MainWindow::splashImagePreviewRequested, form,
        [previews = Previews.get()](SplashRole role) { previews->previewImage(role); });
    QObject::connect(
        form, &MainWindow::splashMessagePreviewRequested, form,
        [previews = Previews.get()](SplashRole role) { previews->previewMessage(role); });
}

Startup::~Startup() = default;

void Startup::showMainWindow()
{
    MainForm->setActiveTab(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        MainForm->move(screen->availableGeometry().center() - MainForm->rect().center());
    MainForm->show();
    MainForm->raise();
    MainForm->activateWindow();
}
