#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Which splash a splash window shows, and so which settings it reads.
enum class SplashRole { Start, Close };

// The rules the splash windows follow, apart from the windows. Each reads its setting's text as
// it stands at the moment of use.
namespace SplashRules {

// One tick of a splash timer in milliseconds: a second, unless QUILLORA_SPLASH_TICK_MS shortens
// it (tests and the benchmarks do).
int tickInterval();

// The seconds a splash stays: a whole number as it stands, a negative one as 0, and any other
// text as 3, the seconds of a new project.
int seconds(const QString& secondsText);

// Whether the tick that brings the counter to `ticks` closes the splash. With 0 seconds the first
// tick does.
bool tickCloses(int ticks, const QString& secondsText);

// A message window starts its timer unless its seconds text is exactly "0".
bool messageStartsTimer(const QString& secondsText);

// Whether a click on a message's text closes it: when close-on-click is on, and also when nothing
// else ever could, that is with no timer and close-on-click off, so that no reader is trapped.
bool messageClickCloses(const QString& secondsText, bool closeOnClick);

// Where the image splash stands on `screen` for a picture of `picture`: its size, scaled down to
// the screen's keeping its proportions when larger, centred by halves rounded toward zero.
QRect imagePlacement(QSize picture, const QRect& screen);

} // namespace SplashRules
