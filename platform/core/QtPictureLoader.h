#pragma once

#include "platform/core/PictureLoader.h"

// Reads a picture with the decoder its extension names (".ico", ".bmp", ".jpg", ".jpeg", ".gif"),
// never by guessing from the contents.
class QtPictureLoader final : public PictureLoader {
public:
    Result load(const QString& path) const override;
};
