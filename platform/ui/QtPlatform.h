#pragma once

#include "platform/core/DocumentsFolder.h"
#include "platform/core/EditorMemory.h"
#include "platform/core/Platform.h"
#include "platform/core/QtDocumentsFolder.h"
#include "platform/core/QtPictureLoader.h"
#include "platform/core/XdgFileTypeRegistration.h"
#include "platform/ui/QtDesktop.h"

#include <QCoreApplication>
#include <QStandardPaths>

// The desktop as the program meets it, around prompts, web views and memory chosen by the caller:
// the real dialogs in the program, silent ones where nobody is there to answer; the engine's views
// from its library when loaded, or linked in; the user's own settings file, or none. Made after
// the application object, which knows the program's path.
struct QtPlatform {
    QtPlatform(Prompts& prompts, WebViewFactory& webViews, EditorMemory& memory)
        : platform{prompts, desktop, pictures, documents, registration, webViews, memory}
    {
    }

    QtDesktop desktop;
    QtPictureLoader pictures;
    QtDocumentsFolder documents;
    XdgFileTypeRegistration registration{
        QCoreApplication::applicationFilePath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        XdgFileTypeRegistration::Caches::Refresh, [this] {
            return platform.memory.recentProjects();
        }};
    Platform platform;
};
