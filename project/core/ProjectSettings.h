#pragma once

#include "project/core/SplashSettings.h"
#include "project/core/ToolbarButtons.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The book's compression, numbered as a project file stores it.
enum class Compression { Fast = 1, Medium = 2, Good = 3 };

// A stored number that names no level reads as Medium, the level of a new project.
Compression compressionFromNumber(int number);

// What Build writes: the EPUB, the web book, or both (a new project's choice).
enum class BookFormats { Both, Epub, WebBook };

// Every setting of the open project, grouped by the project file's sections.
struct ProjectSettings {
    static inline const QString NoImage = QStringLiteral("Select image");
    static inline const QString NoFolder = QStringLiteral("Not selected");
    static inline const QString DefaultTitle = QStringLiteral("Quillora File");
    // The book window's size in a new project, and whenever it is set to open maximized.
    static inline const QString DefaultWidth = QStringLiteral("800");
    static inline const QString DefaultHeight = QStringLiteral("600");

    struct General {
        QString bookTitle;
        QString icon; // empty: the built-in book icon
        bool pageTitleInCaption = false;
        bool contextMenuAllowed = false;
        bool browserNavigation = true;
        bool openMaximized = false;
        QString windowWidth;
        QString windowHeight;
        QString aboutText;
        QString email;
        QString webAddress;
        bool showEmail = false;
        bool showWebAddress = false;
        SplashSettings startSplash;
        SplashSettings closeSplash;

        // The book window's size as the reader takes it: up to four digits, as the Options tab
        // allows; anything else a hand-made project file holds gives the designed size rather
        // than a window nobody can see.
        int width() const;
        int height() const;

        bool operator==(const General&) const = default;
    } general;

    struct Pages {
        QString rootFolder;
        int startPageIndex = -1;
        QString startPageKey;

        bool operator==(const Pages&) const = default;
    } pages;

    QStringList pageList;       // the page list, in reading order
    QStringList availablePages; // the available list
    QStringList foundFiles;     // every file found under the root folder, as relative names
    QList<int> tickedRows;      // positions of the ticked rows

    struct ToolBar {
        std::array<bool, ToolbarButtonCount> buttonShown{};
        bool showCaptions = false;
        bool bigButtons = false;
        bool raisedButtons = false;
        bool greyUntilHovered = true;
        QString logoLink;
        QString logoPath; // empty: the built-in logo

        bool operator==(const ToolBar&) const = default;
    } toolBar;

    std::array<QString, ToolbarButtonCount> buttonCaptions;
    std::array<bool, SeparatorCount> separators{};

    struct ToolbarColor {
        bool custom = false; // "Custom" chosen rather than "Default"
        QString text;        // colour text, empty for the toolbar's own colour

        bool operator==(const ToolbarColor&) const = default;
    } toolbarColor;

    struct Compile {
        QString bookFileName;
        QString outputFolder;
        Compression compression = Compression::Medium;
        BookFormats formats = BookFormats::Both;
        bool zipWebBook = false; // the web book's folder also as "<name>.zip"

        bool operator==(const Compile&) const = default;
    } compile;

    bool operator==(const ProjectSettings&) const = default;

    // Whether `other` holds the same project: every setting and list alike, and the same files
    // with the same ticks in whatever order, since the file list's order is only its current sort,
    // which a project does not keep. Cheap where the lists are the same texts shared, as two
    // readings of an unchanged editor are.
    bool sameProjectAs(const ProjectSettings& other) const;

    // The settings of a new project. The output folder and the two default message texts are
    // decided at run time, so the caller hands them in.
    static ProjectSettings defaults(const QString& outputFolder, const QString& startMessage,
                                    const QString& closeMessage);
};
