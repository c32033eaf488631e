#pragma once

#include "platform/core/WebView.h"

#include <QObject>
#include <QStringList>

class EngineViews;

// The reader's web views, made by the browser engine's library once it is loaded: at the first
// Test, or earlier when the editor has shown its window and has nothing else to do. The library is
// looked for beside the program (the build folder) and then where the install step puts it.
class WebEngineLibrary final : public WebViewFactory {
public:
    explicit WebEngineLibrary(QStringList folders = programFolders());

    // Beside the program, then the installed library folder relative to it.
    static QStringList programFolders();

    QString prepare() override;
    // Only after prepare() has succeeded.
    WebView* create(QWidget* parent) override;

    // Loads the library and starts the engine after `delayMs`, one step per turn of the event
    // loop, so that a Test later finds the engine running.
    void warmUpLater(int delayMs);

private:
    QStringList m_folders;
    EngineViews* m_views = nullptr;
    bool m_tried = false;
    QString m_error;
    QObject m_timers; // ends the pending warm-up with this object
};
