#include "platform/core/QtPictureLoader.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

QByteArray formatForSuffix(const QString& suffix)
{
    const QString s = suffix.toLower();
    if (s == u"ico")
        return "ico";
    if (s == u"bmp")
        return "bmp";
    if (s == u"jpg" || s == u"jpeg")
        return "jpeg";
    if (s == u"gif")
        return "gif";
    return {};
}

} // namespace

PictureLoader::Result QtPictureLoader::load(const QString& path) const
{
    const QFileInfo info(path);
    const QByteArray format = formatForSuffix(info.suffix());
    if (format.isEmpty())
        return {{}, QStringLiteral("Unknown picture file extension \"%1\".").arg(info.suffix())};
    if (!info.isFile())
        return {{}, QStringLiteral("Cannot open \"%1\": the file does not exist.").arg(path)};

    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return {
            {},
            QStringLiteral("Cannot read the picture \"%1\": %2.").arg(path, reader.errorString())};
    return {image, {}};
}
