/*
 * Runs the Preview buttons of the splash editor. Each preview asks the settings source for the
 * role's settings as they stand and passes them to the picture window or to the start or close
 * message window. The constructor gives the same source to those windows, so they read the same
 * settings.
 */
#include "splash/ui/SplashPreviews.h"

#include "platform/core/PictureLoader.h"
#include "platform/core/Prompts.h"
#include "project/core/ProjectSettings.h"
#include "splash/ui/MessageSplash.h"
#include "splash/ui/PictureSplash.h"

#include <QFileInfo>

SplashPreviews::SplashPreviews(Prompts& prompts, const PictureLoader& pictures,
                               PictureSplash& image, MessageSplash& startMessage,
                               MessageSplash& closeMessage, SettingsSource settings)
    : m_prompts(prompts)
    , m_pictures(pictures)
    , m_image(image)
    , m_startMessage(startMessage)
    , m_closeMessage(closeMessage)
    , m_settings(std::move(settings))
{
    m_image.setSettingsSource(m_settings);
    // Each message window is bound to one role, so its source calls the shared one with that role
    // fixed.
    m_startMessage.setSettingsSource([this] { return m_settings(SplashRole::Start); });
    m_closeMessage.setSettingsSource([this] { return m_settings(SplashRole::Close); });
}

void SplashPreviews::previewImage(SplashRole role)
{
    const QString path = m_settings(role).picture;
    if (!QFileInfo(path).isFile()) {
        m_prompts.information(QStringLiteral("Image not found! Try to locate it again!"));
        return;
    }
    // Reached only once the path names an existing file.
    if (path == ProjectSettings::NoImage)
        return;
    const PictureLoader::Result picture = m_pictures.load(path);
    if (!picture.ok()) {
        m_prompts.error(picture.error);
        return;
    }
    // The path goes along with the image only for a name ending in .gif, in any letter case; any
    // other picture passes an empty path.
    const bool gif = path.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive);
    m_image.showImageSplash(role, picture.image, gif ? path : QString());
}

void SplashPreviews::previewMessage(SplashRole role)
{
    MessageSplash& window =
        role == SplashRole::Start ? static_cast<MessageSplash&>(m_startMessage) : m_closeMessage;
    window.showMessage(m_settings(role).message);
}
