#pragma once

#include <QString>

enum class SplashType { None, Image, Message };

// The settings of one splash, start or close. Only the half that matches the type is stored in a
// project file; the other half keeps its value while the editor runs.
struct SplashSettings {
    SplashType type = SplashType::None;
    QString imageName;
    QString imageCount;
    bool imageClick = true;
    QString messText;
    QString messCount;
    bool messClick = true;

    bool operator==(const SplashSettings&) const = default;
};
