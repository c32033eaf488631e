#pragma once

#include "platform/core/DocumentsFolder.h"
#include "platform/core/Platform.h"
#include "platform/core/QtDocumentsFolder.h"
#include "platform/core/QtPictureLoader.h"
#include "platform/core/XdgFileTypeRegistration.h"
#include "platform/ui/QtDesktop.h"
#include "platform/ui/QtWebView.h"

#include <QCoreApplication>
#include <QStandardPaths>

// The desktop as the program meets it, around prompts chosen by the caller: the real dialogs in
// the program, silent ones where nobody is there to answer. Made after the application object,
// which knows the program's path.
struct QtPlatform {
    explicit QtPlatform(Prompts& prompts)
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
    QtWebViewFactory webViews;
    Platform platform;
};
