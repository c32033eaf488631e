/*
 * Compares the texts exactly as given, without trimming, so " 0" and "00" both count as sizes.
 */
#include "project/core/OptionsCheck.h"

namespace {

bool sizeMissing(const QString& size)
{
    return size.isEmpty() || size == u"0";
}

} // namespace

bool optionsPassCheck(const QString& caption, const QString& width, const QString& height)
{
    return !caption.isEmpty() && !sizeMissing(width) && !sizeMissing(height);
}
