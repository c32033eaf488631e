#pragma once

#include <QColor>
#include <QPalette>

// Text that stays readable on a background the program chose itself (the silver and white
// fields, the author's toolbar colour), whatever the desktop's palette: light and dark desktops
// alike would otherwise draw their own text colour on our background.
namespace Contrast {

// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ratio(const QColor& a, const QColor& b);

// Black or white, whichever stands out more on `background`.
QColor textOn(const QColor& background);

// The blue of a link, made lighter where the background is too dark for plain blue.
QColor linkOn(const QColor& background);

// Sets `background` for the role in every colour group, with `textRole` readable on it: the
// enabled text black or white, the disabled text a step towards the background that still keeps
// a contrast of 4.5:1.
void setBackground(QPalette& palette, QPalette::ColorRole role, const QColor& background,
                   QPalette::ColorRole textRole);

} // namespace Contrast
