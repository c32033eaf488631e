#pragma once

#include "book/core/BookInput.h"
#include "book/core/EpubBuilder.h"
#include "project/core/SplashSettings.h"
#include "project/core/ToolbarButtons.h"

#include <QString>
#include <array>
#include <optional>

// A splash as the reader in the browser shows it.
struct WebSplash {
    SplashType type = SplashType::None;
    QString picturePath; // the picture's file, for a picture splash
    QString message;     // the lines, for a message splash
    int seconds = 0;     // how long it stays; 0: until a click, for a message only
    bool closesOnClick = true;

    bool operator==(const WebSplash&) const = default;
};

// The reader window the author designed, as the web book rebuilds it in the browser: made from the
// project's settings on the window's thread, so the build can run on another.
struct WebBookDesign {
    QString title; // the book's title
    bool pageTitleInCaption = false;
    std::array<bool, ToolbarButtonCount> buttonShown{};
    std::array<QString, ToolbarButtonCount> captions{}; // also each button's hint
    std::array<bool, SeparatorCount> separators{};
    bool showCaptions = false;
    bool bigButtons = false;
    bool greyUntilHovered = true;
    bool raisedButtons = false;
    std::optional<unsigned> toolbarRgb; // none: the reader's own colour
    QString logoPath;                   // empty: the built-in logo
    QString logoLink;
    WebSplash startSplash;
    WebSplash closeSplash;
    QString aboutText; // the About box's text, the default one when the book has none
    QString email;     // empty: not shown
    QString webAddress;
    bool sequenceNavigation = false;
    int width = 800;
    int height = 600;
    bool maximized = false;
    bool contextMenuAllowed = false;

    bool operator==(const WebBookDesign&) const = default;
};

// The design of the project's reader window. A system colour, which only a desktop can tell,
// leaves the reader's own toolbar colour.
WebBookDesign webBookDesign(const ProjectSettings& settings);

// How the web book's build ended; `bookPath` names the book's folder.
using WebBookResult = BuildResult;

// Writes the web book `<outputFolder>/<bookFileName>/`: index.html and the reader's own files
// under "reader/", and the book's pages and the ticked files they refer to under "book/", with
// the same names, links and link check as the EPUB. The folder is written beside its place and
// takes it, replacing an earlier one, only once complete; a failure or a stop leaves the earlier
// one. It carries the stamp (WrittenBooks::StampName) that lets a later build replace it, and
// anything else at its place is refused (see BookReplace). Runs on any thread, like buildBook().
WebBookResult buildWebBook(const BookInput& input, const WebBookDesign& design,
                           const BookStop& stop, const BookProgress& progress = {});
