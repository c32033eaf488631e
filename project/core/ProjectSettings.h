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

// Every setting of the open project. Field names follow the project file's Section.Key names.
struct ProjectSettings {
    static inline const QString NoImage = QStringLiteral("Select image");
    static inline const QString NoFolder = QStringLiteral("Not selected");
    static inline const QString DefaultTitle = QStringLiteral("Quillora File");
    // The book window's size in a new project, and whenever it is set to open maximized.
    static inline const QString DefaultWidth = QStringLiteral("800");
    static inline const QString DefaultHeight = QStringLiteral("600");

    struct General {
        QString caption;
        QString icon; // empty: the built-in book icon
        bool pageNames = false;
        bool popMay = false;
        bool brows = true;
        bool maximize = false;
        QString customWidth;
        QString customHeight;
        QString about;
        QString email;
        QString url;
        bool mailBox = false;
        bool urlBox = false;
        SplashSettings start;
        SplashSettings close;

        bool operator==(const General&) const = default;
    } general;

    struct Pages {
        QString path;
        int startText = -1;
        QString startPage;

        bool operator==(const Pages&) const = default;
    } pages;

    QStringList htmlFiles; // the page list, in reading order
    QStringList firstList; // the available list
    QStringList fileListV; // every file found under the root folder, as relative names
    QList<int> fileCheckV; // positions of the ticked rows

    struct ToolBar {
        std::array<bool, ToolbarButtonCount> visible{};
        bool caption = false;
        bool bigButtons = false;
        bool noFlatButtons = false;
        bool colorButtons = true;
        QString logoText;
        QString logoPath; // empty: the built-in logo

        bool operator==(const ToolBar&) const = default;
    } toolBar;

    std::array<QString, ToolbarButtonCount> butCaptions;
    std::array<bool, SeparatorCount> separators{};

    struct Tools {
        bool customColor = false; // "Custom" chosen rather than "Default"
        QString color;            // colour text, empty for the toolbar's own colour

        bool operator==(const Tools&) const = default;
    } tools;

    struct Compile {
        QString exeName;
        QString pathName;
        Compression compression = Compression::Medium;

        bool operator==(const Compile&) const = default;
    } compile;

    bool operator==(const ProjectSettings&) const = default;

    // The settings of a new project. The output folder and the two default message texts are
    // decided at run time, so the caller hands them in.
    static ProjectSettings defaults(const QString& outputFolder, const QString& startMessage,
                                    const QString& closeMessage);
};
