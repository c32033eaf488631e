#pragma once

#include <QImage>
#include <QString>

// Reads an author's picture file with the decoder its extension names (".ico", ".bmp", ".jpg",
// ".jpeg", ".gif"), never by guessing from the contents.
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

class QtPictureLoader final : public PictureLoader {
public:
    Result load(const QString& path) const override;
};
