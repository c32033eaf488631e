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
    MainForm->setAboutBox(AbForm.get());
    AboutForm->setDesktop(&platform.desktop);
    Previews = std::make_unique<SplashPreviews>(
        platform.prompts, platform.pictures, *SpForm, *SlpStMesForm, *SlpMesForm,
        [form = MainForm.get()](SplashRole role) { return form->splashSettings(role); });
    MainForm->setSplashPreviews(Previews.get());
    Preview = std::make_unique<BookPreview>(platform, *Previews, *AboutForm);
    MainForm->setBookPreview(Preview.get());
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
