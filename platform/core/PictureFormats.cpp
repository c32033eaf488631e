/*
 * Maps a picture file's extension to the Qt decoder that reads it, through the one Formats table,
 * and reports a decoder only while QImageReader lists it as supported. The chooser filters, the
 * refusal message and the check after a file dialog all go through formatOf or decoderPresent. So
 * an extension whose decoder is missing is neither offered, nor named as readable, nor accepted.
 */
#include "platform/core/PictureFormats.h"

#include "platform/core/Prompts.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <initializer_list>

namespace {

// One row of the table: the extension as written after the dot, lower case, and the decoder name
// QImageReader knows it by.
struct Format {
    const char* extension;
    const char* decoder;
};

// In the order the choosers and the message list them.
constexpr Format Formats[] = {{"ico", "ico"}, {"bmp", "bmp"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"},
                              {"gif", "gif"}, {"png", "png"}, {"svg", "svg"},  {"webp", "webp"}};

bool decoderPresent(const char* decoder)
{
    return QImageReader::supportedImageFormats().contains(QByteArray(decoder));
}

// "*.a;*.b" for those of `extensions` whose decoder is present.
QString patterns(std::initializer_list<const char*> extensions)
{
    QStringList present;
    for (const char* extension : extensions) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(extension);
        // The pattern itself goes through formatOf, whose suffix of "*.png" is "png". With no webp
        // decoder, {"png", "webp"} gives just "*.png".
        if (!PictureFormats::formatOf(pattern).isEmpty())
            present << pattern;
    }
    return present.join(u';');
}

} // namespace

// The suffix after the last dot is lowered first, so "Photo.JPG" finds the "jpg" row and gives
// "jpeg". The first matching row decides: when its decoder is absent the result is empty, not a
// later row's.
QByteArray PictureFormats::formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const Format& format : Formats) {
        if (suffix == QLatin1String(format.extension))
            return decoderPresent(format.decoder) ? QByteArray(format.decoder) : QByteArray();
    }
    return {};
}

// The readable extensions are listed in table order, the last one split off to follow "or". With
// ".ico", ".bmp" and ".png" readable, the message ends in ".ico, .bmp or .png."
QString PictureFormats::refusal(const QString& path)
{
    QStringList readable;
    for (const Format& format : Formats) {
        if (decoderPresent(format.decoder))
            readable << u'.' + QLatin1String(format.extension);
    }
    const QString last = readable.isEmpty() ? QString() : readable.takeLast();
    return QStringLiteral("Cannot use \"%1\": the editor reads only pictures whose names end in "
                          "%2 or %3.")
        .arg(QFileInfo(path).fileName(), readable.join(QStringLiteral(", ")), last);
}

QString PictureFormats::iconFilter()
{
    return QStringLiteral("Icon files|") + patterns({"ico", "png", "svg", "webp"}) +
           QStringLiteral("|Image files|") +
           patterns({"ico", "bmp", "jpg", "jpeg", "gif", "png", "svg", "webp"});
}

QString PictureFormats::imageFilter()
{
    return QStringLiteral("Image files|") +
           patterns({"bmp", "jpg", "jpeg", "gif", "png", "svg", "webp"});
}

// A cancelled dialog passes its empty result through untouched; only a chosen name with no
// readable format is reported and turned into nothing.
std::optional<QString> PictureFormats::chooseFile(Prompts& prompts, const QString& title,
                                                  const QString& filter, const QString& chooser)
{
    const std::optional<QString> file = prompts.openFile(title, filter, {{}, false, chooser});
    if (file && formatOf(*file).isEmpty()) {
        prompts.error(refusal(*file));
        return std::nullopt;
    }
    return file;
}
