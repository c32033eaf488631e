#pragma once

#include "platform/core/DocumentsFolder.h"

// The desktop's documents folder as XDG names it, provided it exists.
class QtDocumentsFolder final : public DocumentsFolder {
public:
    QString path() const override;
};
