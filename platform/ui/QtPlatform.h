#pragma once

#include "platform/core/DocumentsFolder.h"
#include "platform/core/Platform.h"
#include "platform/core/QtDocumentsFolder.h"
#include "platform/core/QtPictureLoader.h"
#include "platform/core/XdgFileTypeRegistration.h"
#include "platform/ui/QtDesktop.h"

#include <QCoreApplication>
#include <QStandardPaths>

// The desktop as the program meets it, around prompts and web views chosen by the caller: the
// real dialogs in the program, silent ones where nobody is there to answer; the engine's views
// from its library when loaded, or linked in. Made after the application object, which knows the
// program's path.
struct QtPlatform {
    QtPlatform(Prompts& prompts, WebViewFactory& webViews)
        : platform{prompts, desktop, pictures, documents, registration, webViews}
    {
    }

    QtDesktop desktop;
    QtPictureLoader pictures;
    QtDocumentsFolder documents;
    XdgFileTypeRegistration registration{
        QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        XdgFileTypeRegistration::Caches::Refresh};
    Platform platform;
};
