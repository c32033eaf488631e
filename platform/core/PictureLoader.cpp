/*
 * Picks the stored size of a picture that best suits a given drawing size, and bundles every size
 * into one QIcon. Both fall back to the single image when sizes is empty.
 */
#include "platform/core/PictureLoader.h"

#include <QPixmap>

QImage PictureLoader::Result::nearest(QSize pixels) const
{
    if (sizes.isEmpty())
        return image;
    const auto covers = [pixels](const QImage& size) {
        return size.width() >= pixels.width() && size.height() >= pixels.height();
    };
    const auto area = [](const QImage& size) {
        return qint64(size.width()) * size.height();
    };
    // A size that covers the request beats one that does not. Among covering sizes the smaller
    // area wins, and among the rest the larger. Ties keep the earlier size. For 32x32 from 16, 48
    // and 64 pixel squares the result is 48.
    const QImage* best = &sizes.first();
    for (const QImage& size : sizes) {
        const bool better = covers(size) != covers(*best) ? covers(size)
                            : covers(size)                ? area(size) < area(*best)
                                                          : area(size) > area(*best);
        if (better)
            best = &size;
    }
    return *best;
}

QIcon PictureLoader::Result::icon() const
{
    QIcon icon;
    for (const QImage& size : sizes.isEmpty() ? QList<QImage>{image} : sizes)
        icon.addPixmap(QPixmap::fromImage(size));
    return icon;
}
