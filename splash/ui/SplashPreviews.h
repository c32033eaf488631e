#pragma once

#include "project/core/SplashSettings.h"
#include "splash/core/SplashRules.h"

#include <functional>

class PictureLoader;
class Prompts;
class MessageSplash;
class PictureSplash;

// The previews of the book's splashes: the editor's Preview buttons, and the viewer when a book
// opens and closes. Each returns once its splash has closed. The settings are read as they stand
// at that moment, saved or not.
class SplashPreviews {
public:
    using SettingsSource = std::function<SplashSettings(SplashRole)>;

    SplashPreviews(Prompts& prompts, const PictureLoader& pictures, PictureSplash& image,
                   MessageSplash& startMessage, MessageSplash& closeMessage,
                   SettingsSource settings);

    // The Preview button of a splash's picture options.
    void previewImage(SplashRole role);
    // The Preview button of a splash's message options.
    void previewMessage(SplashRole role);

private:
    Prompts& m_prompts;
    const PictureLoader& m_pictures;
    PictureSplash& m_image;
    MessageSplash& m_startMessage;
    MessageSplash& m_closeMessage;
    SettingsSource m_settings;
};
