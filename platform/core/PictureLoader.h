#pragma once

#include <QImage>
#include <QString>

// Reads an author's picture file into an image, or says why it could not.
class PictureLoader {
public:
    struct Result {
        QImage image;
        QString error; // empty when the picture loaded

        bool ok() const { return error.isEmpty(); }
    };

    virtual ~PictureLoader() = default;
    virtual Result load(const QString& path) const = 0;
};
