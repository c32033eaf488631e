#include "viewer/core/PreviewSetup.h"

#include "project/core/ColorText.h"
#include "project/core/ProjectSettings.h"

#include <QPalette>

namespace {

// The desktop's own colours, by their number among the system colours of a project file.
constexpr std::array<QPalette::ColorRole, 31> SystemRoles{
    QPalette::Button,
    QPalette::Window,
    QPalette::Highlight,
    QPalette::Window,
    QPalette::Window,
    QPalette::Base,
    QPalette::Shadow,
    QPalette::WindowText,
    QPalette::Text,
    QPalette::HighlightedText,
    QPalette::Window,
    QPalette::Window,
    QPalette::Dark,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Button,
    QPalette::Dark,
    QPalette::PlaceholderText,
    QPalette::ButtonText,
    QPalette::WindowText,
    QPalette::Light,
    QPalette::Shadow,
    QPalette::Midlight,
    QPalette::ToolTipText,
    QPalette::ToolTipBase,
    QPalette::Window,
    QPalette::Link,
    QPalette::Highlight,
    QPalette::Window,
    QPalette::Highlight,
    QPalette::Window,
};

// The toolbar's part of the window's look: buttons, captions, pictures, relief, logo and colour.
void describeToolbar(const ProjectSettings& settings, ViewerLook& look)
{
    const ProjectSettings::ToolBar& toolBar = settings.toolBar;
    look.visible = toolBar.buttonShown;
    look.captions = settings.buttonCaptions;
    look.logoPath = toolBar.logoPath;
    look.showCaptions = toolBar.showCaptions;
    look.captionsBelow = toolBar.bigButtons;
    const bool grey = toolBar.greyUntilHovered;
    const ImageSet colour = toolBar.bigButtons ? ImageSet::BigColour : ImageSet::SmallColour;
    const ImageSet greyed = toolBar.bigButtons ? ImageSet::BigGrey : ImageSet::SmallGrey;
    look.normalImages = grey ? greyed : colour;
    look.hotImages = grey ? std::optional(colour) : std::nullopt;
    look.flat = !toolBar.raisedButtons;
    // Applied whenever there is a text, also after Default was chosen again: the file keeps it only
    // under Custom, so the preview and a reopened project may differ, as authors know it.
    look.colorText = settings.toolbarColor.text;
}

} // namespace

ToolbarColorReading toolbarColor(const QString& colorText, const QPalette& desktop)
{
    if (colorText.isEmpty())
        return {};
    const ColorReading reading = TextToColor(colorText);
    if (!reading.color)
        return {std::nullopt, reading.error};
    const ColorValue value = *reading.color;
    if (const std::optional<unsigned> rgb = colorRgb(value))
        return {QColor::fromRgb(*rgb), {}};
    if (const std::optional<unsigned> index = systemColorIndex(value);
        index && *index < SystemRoles.size())
        return {desktop.color(SystemRoles[*index]), {}};
    return {};
}

std::optional<int> chosenStartPage(const ProjectSettings& settings)
{
    const int index = settings.pages.startPageIndex;
    if (index < 0 || index >= settings.pageList.size())
        return std::nullopt;
    return index;
}

PreviewSetup setUpPreview(const ProjectSettings& settings, PreviewState& state)
{
    const ProjectSettings::General& general = settings.general;
    const ProjectSettings::ToolBar& toolBar = settings.toolBar;
    PreviewSetup setup;
    ViewerLook& look = setup.look;

    // A root that already ends in a separator ("/" itself) takes no second one, which would turn
    // the path into a network address.
    QString root = settings.pages.rootFolder;
    if (!root.endsWith(u'\\') && !root.endsWith(u'/'))
        root += u'\\';
    const int start = chosenStartPage(settings).value_or(0);
    state.startAddress = root + settings.pageList.value(start);
    state.rootFolder = root;

    look.caption = general.bookTitle;
    look.iconPath = general.icon;
    state.bookTitle = general.bookTitle;
    state.pageTitleInCaption = general.pageTitleInCaption;
    state.contextMenuAllowed = general.contextMenuAllowed;

    look.maximized = general.openMaximized;
    look.width = general.width();
    look.height = general.height();
    look.aboutText = general.aboutText;

    state.sequenceNavigation = !general.browserNavigation;
    look.backForwardEnabled = state.sequenceNavigation;
    if (state.sequenceNavigation) {
        setup.pageFiles.reserve(settings.pageList.size());
        for (const QString& page : settings.pageList)
            setup.pageFiles << root + page;
        state.startIndex = start;
        state.currentIndex = start;
    }

    describeToolbar(settings, look);
    state.logoLink = toolBar.logoLink;
    state.bigButtons = toolBar.bigButtons;
    state.separators = settings.separators;
    return setup;
}
