#include "widgets/PicturePicker.h"

#include "platform/core/Platform.h"
#include "platform/core/Prompts.h"

#include <QLabel>

PicturePicker::PicturePicker(Platform& platform, QLabel* preview, QImage builtIn, QSize fit)
    : m_platform(platform)
    , m_preview(preview)
    , m_builtIn(std::move(builtIn))
    , m_fit(fit)
{
    show({m_builtIn, {}, {}});
}

bool PicturePicker::choose(const QString& title, const QString& filter, const QString& chooser)
{
    // If no file comes back, nothing has changed yet, so path and preview stay as they were.
    const auto file = PictureFormats::chooseFile(m_platform.prompts, title, filter, chooser);
    if (!file)
        return false;
    const auto picture = m_platform.pictures.load(*file);
    if (!picture.ok()) {
        m_platform.prompts.error(picture.error);
        return false;
    }
    // The path is stored only after the picture has loaded and been shown.
    show(picture);
    m_path = *file;
    return true;
}

void PicturePicker::clear()
{
    m_path.clear();
    show({m_builtIn, {}, {}});
}

QString PicturePicker::setPath(const QString& path)
{
    m_path = path;
    if (path.isEmpty()) {
        show({m_builtIn, {}, {}});
        return {};
    }
    const auto picture = m_platform.pictures.load(path);
    // The path is kept even when loading fails, so saving writes it back; only the preview falls
    // back.
    show(picture.ok() ? picture : PictureLoader::Result{m_builtIn, {}, {}});
    return picture.error;
}

void PicturePicker::show(const PictureLoader::Result& picture)
{
    const qreal ratio = m_preview->devicePixelRatioF();
    // m_fit is in device-independent pixels. A 64×64 fit at ratio 2 asks for 128×128 pixels, and
    // the pixmap's ratio of 2 draws it at 64×64 again.
    const QSize pixels = m_fit * ratio;
    QPixmap pixmap = QPixmap::fromImage(
        picture.nearest(pixels).scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_preview->setPixmap(pixmap);
}
