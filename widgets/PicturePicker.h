#pragma once

#include "platform/core/PictureFormats.h"
#include "platform/core/PictureLoader.h"

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;
struct Platform;

// An author's choice of picture shown in a preview: either a file chosen through the file dialog
// or, while there is none, a built-in picture. A file that does not load, or whose name says it is
// no picture the editor reads, is reported and changes nothing. Of an icon with several sizes the
// preview shows the one nearest to the size it draws.
class PicturePicker {
public:
    PicturePicker(Platform& platform, QLabel* preview, QImage builtIn, QSize fit);

    // Runs the file dialog with `filter` (see PictureFormats); returns whether a new picture was
    // taken.
    bool choose(const QString& title, const QString& filter, const QString& chooser = {});
    void clear();
    // Takes a stored path as it is, so that saving writes it back unchanged. The preview shows
    // the picture, or the built-in one when it does not load; then the loader's message is
    // returned.
    QString setPath(const QString& path);
    QString path() const { return m_path; }

private:
    void show(const PictureLoader::Result& picture);

    Platform& m_platform;
    QLabel* m_preview;
    QImage m_builtIn;
    QSize m_fit;
    QString m_path; // empty for the built-in picture
};
