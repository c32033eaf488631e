#include "platform/core/QtPictureLoader.h"

#include "platform/core/PictureFormats.h"

#include <QFileInfo>
#include <QImageReader>

PictureLoader::Result QtPictureLoader::load(const QString& path) const
{
    const QFileInfo info(path);
    const QByteArray format = PictureFormats::formatOf(path);
    if (format.isEmpty())
        return {{}, PictureFormats::refusal(path), {}};
    if (!info.isFile())
        return {{}, QStringLiteral("Cannot open \"%1\": the file does not exist.").arg(path), {}};

    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull())
        return {
            {},
            QStringLiteral("Cannot read the picture \"%1\": %2.").arg(path, reader.errorString()),
            {}};
    Result result{image, {}, {}};
    // An icon holds one picture per size, and whoever draws it should find the one it needs; a
    // size that does not read is left out. The frames of an animation are no sizes.
    if (format == "ico") {
        result.sizes << image;
        while (reader.jumpToNextImage()) {
            const QImage next = reader.read();
            if (!next.isNull())
                result.sizes << next;
        }
    }
    return result;
}
