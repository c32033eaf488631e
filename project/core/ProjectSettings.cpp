#include "project/core/ProjectSettings.h"

#include "project/core/ProductInfo.h"

ProjectSettings ProjectSettings::defaults(const QString& outputFolder, const QString& startMessage,
                                          const QString& closeMessage)
{
    ProjectSettings s;
    s.general.bookTitle = DefaultTitle;
    s.general.windowWidth = DefaultWidth;
    s.general.windowHeight = DefaultHeight;
    s.general.aboutText = ProductInfo::greetingText();
    s.general.email = ProductInfo::PlaceholderEmail;
    s.general.webAddress = ProductInfo::PlaceholderUrl;

    for (SplashSettings* splash : {&s.general.startSplash, &s.general.closeSplash}) {
        splash->picture = NoImage;
        splash->pictureSeconds = QStringLiteral("3");
        splash->messageSeconds = QStringLiteral("3");
    }
    s.general.startSplash.message = startMessage;
    s.general.closeSplash.message = closeMessage;

    s.pages.rootFolder = NoFolder;

    for (int row = 0; row < ToolbarButtonCount; ++row) {
        s.toolBar.buttonShown[row] = ToolbarButtons[row].visibleByDefault;
        s.buttonCaptions[row] = QString::fromLatin1(ToolbarButtons[row].defaultCaption);
    }
    s.toolBar.logoLink = ProductInfo::WebAddress;

    s.compile.bookFileName = DefaultTitle;
    s.compile.outputFolder = outputFolder;
    return s;
}

Compression compressionFromNumber(int number)
{
    switch (number) {
    case int(Compression::Fast):
        return Compression::Fast;
    case int(Compression::Good):
        return Compression::Good;
    default:
        return Compression::Medium;
    }
}

namespace {

int windowSide(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= 9999 ? value : fallback;
}

} // namespace

int ProjectSettings::General::width() const
{
    return windowSide(windowWidth, DefaultWidth.toInt());
}

int ProjectSettings::General::height() const
{
    return windowSide(windowHeight, DefaultHeight.toInt());
}
