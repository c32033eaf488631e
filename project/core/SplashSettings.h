#pragma once

#include <QString>

enum class SplashType { None, Image, Message };

// The settings of one splash, start or close. Only the half that matches the type is stored in a
// project file; the other half keeps its value while the editor runs.
struct SplashSettings {
    SplashType type = SplashType::None;
    QString picture;
    QString pictureSeconds;
    bool pictureClosesOnClick = true;
    QString message;
    QString messageSeconds;
    bool messageClosesOnClick = true;

    bool operator==(const SplashSettings&) const = default;
};
