/*
 * Computes WCAG contrast ratios from sRGB relative luminance and uses them to choose readable
 * text, link and disabled-text colours. Every chooser goes through ratio(), and colours are mixed
 * as a straight blend of their RGB components.
 */
#include "widgets/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double channel(double value)
{
    // Turns an sRGB component in 0..1 into linear light, with small values on the linear segment.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to each side keeps the ratio finite on black: black against white gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textOn(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black.
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

QColor linkOn(const QColor& background)
{
    const QColor blue(0, 0, 255);
    QColor link = blue;
    // Lightens blue towards white in 5% steps and stops at the first step that reaches 4.5:1, or
    // after the last step.
    for (double share = 0.05; share <= 1.0 && ratio(link, background) < 4.5; share += 0.05)
        link = mixed(blue, Qt::white, share);
    return link;
}

void setBackground(QPalette& palette, QPalette::ColorRole role, const QColor& background,
                   QPalette::ColorRole textRole)
{
    const QColor text = textOn(background);
    // Disabled text looks held off by moving towards the background, as far as it stays readable.
    QColor disabled = text;
    // Stops before the first step whose contrast falls under 4.6 and keeps the step before it.
    for (double share = 0.05; share < 0.6; share += 0.05) {
        const QColor step = mixed(text, background, share);
        if (ratio(step, background) < 4.6)
            break;
        disabled = step;
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, background);
        palette.setColor(group, textRole, group == QPalette::Disabled ? disabled : text);
    }
}

} // namespace Contrast
