#pragma once

#include "project/core/ToolbarButtons.h"
#include "viewer/core/PreviewState.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QPalette;
struct ProjectSettings;

// The reader window's toolbar pictures: small (16 pixels) or big (32), in colour or grey.
enum class ImageSet { SmallColour, SmallGrey, BigColour, BigGrey };

// How the reader window looks for one preview, decided from the project's settings. The window
// applies it; whatever can fail (reading the icon, the logo, the colour) is checked there, the
// colour by toolbarColor() against the desktop's palette of the moment.
struct ViewerLook {
    QString caption;
    QString iconPath; // empty: the built-in book icon
    bool maximized = false;
    int width = 800; // outer size, when not maximized
    int height = 600;
    QString aboutText; // the book's About text; empty: the box's default text
    std::array<bool, ToolbarButtonCount> visible{};
    std::array<QString, ToolbarButtonCount> captions{}; // each also the button's tooltip
    QString logoPath;                                   // empty: the built-in logo
    bool showCaptions = false;
    bool captionsBelow = false; // below the images with big buttons, beside them otherwise
    ImageSet normalImages = ImageSet::SmallColour;
    std::optional<ImageSet> hotImages; // under the mouse; none: the normal images throughout
    bool flat = true;
    QString colorText; // empty: the toolbar's own colour
    // Back and Forward start enabled in sequence mode and wait for the history otherwise.
    bool backForwardEnabled = false;
};

struct PreviewSetup {
    ViewerLook look;
    QStringList pageFiles; // the pages' full paths in reading order; empty in browser mode
};

// The start page's position in the page list, if one is chosen.
std::optional<int> chosenStartPage(const ProjectSettings& settings);

// The reader's toolbar colour for the project's colour text (a name, "$" hexadecimal or decimal):
// a fixed colour as it is, a system colour as `desktop` draws it. No colour leaves the toolbar's
// own: no text, "clNone", "clDefault", or a system number past the known ones. A text that is no
// colour gives the message that stops Test.
struct ToolbarColorReading {
    std::optional<QColor> color;
    QString error;
};
ToolbarColorReading toolbarColor(const QString& colorText, const QPalette& desktop);

// Rewrites the preview state from the settings and says how the window looks. The caller has
// checked that a start page is chosen.
PreviewSetup setUpPreview(const ProjectSettings& settings, PreviewState& state);
