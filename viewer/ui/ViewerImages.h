#pragma once

#include "viewer/core/PreviewSetup.h"

#include <QList>
#include <QPixmap>
#include <QSize>

// The reader window's toolbar pictures and its built-in logo. Each image set holds one picture
// per toolbar button, in the buttons' order: Back, Forward, Reload, Stop, Start Page, Print, Find,
// About, Exit. SmallColour and BigColour are in colour, 16 and 32 pixels square;
// SmallGrey and BigGrey are their grey looks.
namespace ViewerImages {

using ImageSet = ::ImageSet;

QSize imageSize(ImageSet set);

// The set's ToolbarButtonCount pictures, picture i belonging to button i.
QList<QPixmap> images(ImageSet set);

// The logo at the right end of the toolbar when the book names no picture of its own: 93 x 25.
QPixmap builtInLogo();

} // namespace ViewerImages
