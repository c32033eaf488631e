#pragma once

#include "platform/core/PictureLoader.h"

// Reads a picture with the decoder its extension names (see PictureFormats), never by guessing
// from the contents. An icon file gives every size it holds.
class QtPictureLoader final : public PictureLoader {
public:
    Result load(const QString& path) const override;
};
