/*
 * Turns the splash settings' seconds text and picture size into closing and placement decisions.
 */
#include "splash/core/SplashRules.h"

namespace SplashRules {

int tickInterval()
{
    bool ok = false;
    const int interval = qEnvironmentVariableIntValue("QUILLORA_SPLASH_TICK_MS", &ok);
    // An unset, non-numeric or negative value falls back to 1000 ms.
    return ok && interval >= 0 ? interval : 1000;
}

int seconds(const QString& secondsText)
{
    bool whole = false;
    const int value = secondsText.toInt(&whole);
    if (!whole)
        return 3;
    return value < 0 ? 0 : value;
}

bool tickCloses(int ticks, const QString& secondsText)
{
    return ticks >= seconds(secondsText);
}

bool messageStartsTimer(const QString& secondsText)
{
    // Only an exact "0" stops the timer; for "00" the timer starts and the first tick closes the
    // window.
    return secondsText != QStringLiteral("0");
}

bool messageClickCloses(const QString& secondsText, bool closeOnClick)
{
    return closeOnClick || !messageStartsTimer(secondsText);
}

QRect imagePlacement(QSize picture, const QRect& screen)
{
    QSize size = picture;
    if (size.width() > screen.width() || size.height() > screen.height())
        size = size.scaled(screen.size(), Qt::KeepAspectRatio);
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    // Example: a 3000 x 1000 picture on a 1920 x 1080 screen at the origin scales to 1920 x 640
    // and is placed at (0, 220).
    return {right / 2 - size.width() / 2, bottom / 2 - size.height() / 2, size.width(),
            size.height()};
}

} // namespace SplashRules
