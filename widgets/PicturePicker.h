#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;
struct Platform;

// An author's choice of picture shown in a preview: either a file chosen through the file dialog
// or, while there is none, a built-in picture. A file that does not load is reported and changes
// nothing.
class PicturePicker {
public:
    PicturePicker(Platform& platform, QLabel* preview, QImage builtIn, QSize fit);

    // Runs the file dialog; returns whether a new picture was taken.
    bool choose(const QString& title, const QString& filter);
    void clear();
    // Takes a stored path as it is, so that saving writes it back unchanged. The preview shows
    // the picture, or the built-in one when it does not load; then the loader's message is
    // returned.
    QString setPath(const QString& path);
    QString path() const { return m_path; }

private:
    void show(const QImage& image);

    Platform& m_platform;
    QLabel* m_preview;
    QImage m_builtIn;
    QSize m_fit;
    QString m_path; // empty for the built-in picture
};
