#include "viewer/core/PreviewSetup.h"

#include "project/core/ProjectSettings.h"

namespace {

// A size of up to four digits, as the Options tab allows; anything else a hand-made project file
// holds gives the window's designed size rather than a window nobody can see.
int windowSide(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= 9999 ? value : fallback;
}

} // namespace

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
    look.width = windowSide(general.windowWidth, 800);
    look.height = windowSide(general.windowHeight, 600);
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

    look.visible = toolBar.buttonShown;
    look.captions = settings.buttonCaptions;
    look.logoPath = toolBar.logoPath;
    state.logoLink = toolBar.logoLink;

    look.showCaptions = toolBar.showCaptions;
    look.captionsBelow = toolBar.bigButtons;
    state.bigButtons = toolBar.bigButtons;
    if (toolBar.bigButtons) {
        look.normalImages =
            toolBar.greyUntilHovered ? ImageSet::DisImListBig : ImageSet::ImageList2;
        look.hotImages =
            toolBar.greyUntilHovered ? std::optional(ImageSet::ImageList2) : std::nullopt;
    } else {
        look.normalImages =
            toolBar.greyUntilHovered ? ImageSet::DisImListSmall : ImageSet::ImageList1;
        look.hotImages =
            toolBar.greyUntilHovered ? std::optional(ImageSet::ImageList1) : std::nullopt;
    }
    look.flat = !toolBar.raisedButtons;
    // Applied whenever there is a text, also after Default was chosen again: the file keeps it only
    // under Custom, so the preview and a reopened project may differ, as authors know it.
    look.colorText = settings.toolbarColor.text;

    state.separators = settings.separators;
    return setup;
}
