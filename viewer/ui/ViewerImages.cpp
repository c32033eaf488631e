#include "viewer/ui/ViewerImages.h"

#include <QImage>
#include <array>

namespace ViewerImages {

namespace {

constexpr std::array<const char*, ToolbarButtonCount> PictureNames{
    "back", "forward", "reload", "stop", "home", "print", "find", "about", "exit"};

bool isBig(ImageSet set)
{
    return set == ImageSet::BigColour || set == ImageSet::BigGrey;
}

bool isGrey(ImageSet set)
{
    return set == ImageSet::SmallGrey || set == ImageSet::BigGrey;
}

QImage colourPicture(int index, bool big)
{
    const QString name = QString::fromLatin1(PictureNames[index]);
    return QImage(big ? QStringLiteral(":/toolbar/32/%1.png").arg(name)
                      : QStringLiteral(":/toolbar/%1.png").arg(name));
}

// The grey look is made from the colour one, so the two can never drift apart. The shade is the
// colour's brightness, lifted a third of the way to white so the picture reads as not active,
// and every pixel keeps its own transparency.
QImage greyed(const QImage& colour)
{
    QImage grey = colour.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int shade = qGray(line[x]);
            const int lifted = shade + (255 - shade) / 3;
            line[x] = qRgba(lifted, lifted, lifted, qAlpha(line[x]));
        }
    }
    return grey;
}

} // namespace

QSize imageSize(ImageSet set)
{
    return isBig(set) ? QSize(32, 32) : QSize(16, 16);
}

QList<QPixmap> images(ImageSet set)
{
    QList<QPixmap> pictures;
    pictures.reserve(ToolbarButtonCount);
    for (int index = 0; index < ToolbarButtonCount; ++index) {
        const QImage colour = colourPicture(index, isBig(set));
        pictures << QPixmap::fromImage(isGrey(set) ? greyed(colour) : colour);
    }
    return pictures;
}

QPixmap builtInLogo()
{
    return QPixmap(QStringLiteral(":/images/reader-logo.png"));
}

} // namespace ViewerImages
