#include "Startup.h"

#include "AbBx.h"
#include "StartupTrace.h"
#include "main.h"
#include "platform/Platform.h"
#include "splash/SlpMes.h"
#include "splash/SlpStMes.h"
#include "splash/Splash.h"
#include "viewer/Me.h"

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
    : MainForm(std::make_unique<TMainForm>(platform))
    , SpForm(createHidden<TSpForm>())
    , SlpMesForm(createHidden<TSlpMesForm>())
    , SlpStMesForm(createHidden<TSlpStMesForm>())
    , AboutForm(createHidden<TAboutForm>())
    , AbForm(createHidden<TAbForm>(platform.desktop))
{
    MainForm->setAboutBox(AbForm.get());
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
