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
    const int index = settings.pages.startText;
    if (index < 0 || index >= settings.htmlFiles.size())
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
    QString root = settings.pages.path;
    if (!root.endsWith(u'\\') && !root.endsWith(u'/'))
        root += u'\\';
    const int start = chosenStartPage(settings).value_or(0);
    state.StartUrl = root + settings.htmlFiles.value(start);
    state.RootFolder = root;

    look.caption = general.caption;
    look.iconPath = general.icon;
    state.BookCaption = general.caption;
    state.ShowPageTitle = general.pageNames;
    state.AllowContextMenu = general.popMay;

    look.maximized = general.maximize;
    look.width = windowSide(general.customWidth, 800);
    look.height = windowSide(general.customHeight, 600);
    look.aboutText = general.about;

    state.SequenceMode = !general.brows;
    look.backForwardEnabled = state.SequenceMode;
    if (state.SequenceMode) {
        setup.filList.reserve(settings.htmlFiles.size());
        for (const QString& page : settings.htmlFiles)
            setup.filList << root + page;
        state.StartIndex = start;
        state.CurrentIndex = start;
    }

    look.visible = toolBar.visible;
    look.captions = settings.butCaptions;
    look.logoPath = toolBar.logoPath;
    state.LogoLink = toolBar.logoText;

    look.showCaptions = toolBar.caption;
    look.captionsBelow = toolBar.bigButtons;
    state.BigButtons = toolBar.bigButtons;
    if (toolBar.bigButtons) {
        look.normalImages = toolBar.colorButtons ? ImageSet::DisImListBig : ImageSet::ImageList2;
        look.hotImages = toolBar.colorButtons ? std::optional(ImageSet::ImageList2) : std::nullopt;
    } else {
        look.normalImages = toolBar.colorButtons ? ImageSet::DisImListSmall : ImageSet::ImageList1;
        look.hotImages = toolBar.colorButtons ? std::optional(ImageSet::ImageList1) : std::nullopt;
    }
    look.flat = !toolBar.noFlatButtons;
    // Applied whenever there is a text, also after Default was chosen again: the file keeps it only
    // under Custom, so the preview and a reopened project may differ, as authors know it.
    look.colorText = settings.tools.color;

    state.Separators = settings.separators;
    return setup;
}
