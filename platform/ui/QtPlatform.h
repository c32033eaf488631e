#pragma once

#include "platform/core/DocumentsFolder.h"
#include "platform/core/Platform.h"
#include "platform/core/QtDocumentsFolder.h"
#include "platform/core/QtPictureLoader.h"
#include "platform/ui/QtDesktop.h"

// The desktop as the program meets it, around prompts chosen by the caller: the real dialogs in
// the program, silent ones where nobody is there to answer.
struct QtPlatform {
    explicit QtPlatform(Prompts& prompts)
        : platform{prompts, desktop, pictures, documents}
    {
    }

    QtDesktop desktop;
    QtPictureLoader pictures;
    QtDocumentsFolder documents;
    Platform platform;
};
