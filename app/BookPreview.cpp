/*
 * Runs one modal preview of the book. It first prepares the web views, then configures a reader
 * window from the settings, plays the start splash and blocks in exec() until the reader closes.
 * m_state goes to setUpPreview and to the viewer, and it lives on between previews. The about
 * dialog is filled before the window opens and again each time the reader asks for it.
 */
#include "app/BookPreview.h"

#include "platform/core/Platform.h"
#include "platform/core/Prompts.h"
#include "platform/core/WebView.h"
#include "project/core/ProjectSettings.h"
#include "splash/ui/SplashPreviews.h"
#include "viewer/core/PreviewSetup.h"
#include "viewer/ui/BookAboutDialog.h"
#include "viewer/ui/ReaderWindow.h"

namespace {

void runSplash(SplashPreviews& splashes, const SplashSettings& splash, SplashRole role)
{
    // A None splash shows nothing; the same switch serves the start and close splashes, which
    // differ only in role.
    switch (splash.type) {
    case SplashType::None:
        break;
    case SplashType::Image:
        splashes.previewImage(role);
        break;
    case SplashType::Message:
        splashes.previewMessage(role);
        break;
    }
}

} // namespace

BookPreview::BookPreview(Platform& platform, SplashPreviews& splashes, BookAboutDialog& about)
    : m_platform(platform)
    , m_splashes(splashes)
    , m_about(about)
{
}

void BookPreview::run(const ProjectSettings& settings)
{
    // An empty text from prepare() means the web views can be used; otherwise that text is shown
    // and no window is made.
    if (const QString missing = m_platform.webViews.prepare(); !missing.isEmpty()) {
        m_platform.prompts.error(missing);
        return;
    }
    ReaderWindow viewer(m_platform.webViews, m_platform.desktop);
    const PreviewSetup setup = setUpPreview(settings, m_state);
    // Everything that can fail is tried before the start splash, so a broken logo or colour
    // never greets the author with a splash and then nothing.
    const QString error = viewer.configure(setup.look, m_platform.pictures);
    if (!error.isEmpty()) {
        m_platform.prompts.error(error);
        return;
    }
    viewer.setPreview(m_state, setup.pageFiles);
    fillAbout(settings);
    viewer.setAboutAction([this, settings](QWidget* over) {
        // Refilled on each request from the settings copied into this lambda.
        fillAbout(settings);
        m_about.showOver(over);
    });
    // Only the close splash's settings are copied into the lambda.
    viewer.setCloseSplash([this, close = settings.general.closeSplash] {
        runSplash(m_splashes, close, SplashRole::Close);
    });

    runSplash(m_splashes, settings.general.startSplash, SplashRole::Start);
    // Blocks until the reader window closes, so the viewer and its callbacks never outlive this
    // call.
    viewer.exec();
}

void BookPreview::fillAbout(const ProjectSettings& settings)
{
    const ProjectSettings::General& general = settings.general;
    m_about.fill(general.aboutText, general.showEmail, general.email, general.showWebAddress,
                 general.webAddress);
}
