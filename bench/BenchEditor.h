#pragma once

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "bench/BenchSupport.h"
#include "platform/ui/QtPlatform.h"
#include "platform/ui/WebEngineLibrary.h"

#include <QCoreApplication>

namespace bench {

// The editor as the program starts it, with prompts that answer nothing, past its first
// activation and showing the Files tab.
struct BenchEditor {
    SilentPrompts prompts;
    // The engine's library as the program loads it, from the build folder above the benchmarks.
    WebEngineLibrary engine{{QCoreApplication::applicationDirPath() + QStringLiteral("/..")}};
    EditorMemory memory{{}};
    QtPlatform desktop{prompts, engine, memory};
    Startup startup{desktop.platform};
    MainWindow& form = startup.mainForm();

    BenchEditor()
    {
        startup.showMainWindow();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        form.setActiveTab(1);
        QCoreApplication::processEvents();
    }
};

} // namespace bench
