#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Reads an author's picture file into an image, or says why it could not.
class PictureLoader {
public:
    struct Result {
        QImage image;        // the picture; of an icon file, the first size it holds
        QString error;       // empty when the picture loaded
        QList<QImage> sizes; // every size an icon file holds; empty for other pictures

        bool ok() const { return error.isEmpty(); }
        // The size that serves a drawing `pixels` device pixels large best: the smallest that
        // covers it, or the largest when none does. A picture of one size gives that size.
        QImage nearest(QSize pixels) const;
        // Every size as one icon, from which each place that draws it takes its nearest.
        QIcon icon() const;
    };

    virtual ~PictureLoader() = default;
    virtual Result load(const QString& path) const = 0;
};
