#include "project/core/ProjectSettings.h"

#include "project/core/ProductInfo.h"

ProjectSettings ProjectSettings::defaults(const QString& outputFolder, const QString& startMessage,
                                          const QString& closeMessage)
{
    ProjectSettings s;
    s.general.caption = DefaultTitle;
    s.general.customWidth = DefaultWidth;
    s.general.customHeight = DefaultHeight;
    s.general.about = ProductInfo::greetingText();
    s.general.email = ProductInfo::PlaceholderEmail;
    s.general.url = ProductInfo::PlaceholderUrl;

    for (SplashSettings* splash : {&s.general.start, &s.general.close}) {
        splash->imageName = NoImage;
        splash->imageCount = QStringLiteral("3");
        splash->messCount = QStringLiteral("3");
    }
    s.general.start.messText = startMessage;
    s.general.close.messText = closeMessage;

    s.pages.path = NoFolder;

    for (int row = 0; row < ToolbarButtonCount; ++row) {
        s.toolBar.visible[row] = ToolbarButtons[row].visibleByDefault;
        s.butCaptions[row] = QString::fromLatin1(ToolbarButtons[row].defaultCaption);
    }
    s.toolBar.logoText = ProductInfo::WebAddress;

    s.compile.exeName = DefaultTitle;
    s.compile.pathName = outputFolder;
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
