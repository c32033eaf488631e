#pragma once

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

// What a reader's window manager does to a window (its frame, a maximize, the close command of
// Alt+F4) is seen only on a real X display under one. Those cases run on a private display
// under openbox through support/with-window-manager.sh, as "<test>_wm" in CTest; on the
// offscreen platform they are skipped.
inline bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qEnvironmentVariable("QUILLORA_WINDOW_MANAGER") == QLatin1String("openbox");
}

#define SKIP_WITHOUT_WINDOW_MANAGER()                                                              \
    do {                                                                                           \
        if (!underWindowManager())                                                                 \
            QSKIP("needs a window manager: runs as the _wm test, under openbox");                  \
    } while (false)

// Presses keys on the display's keyboard, as the reader does: the window manager sees them
// first and acts on its own keys, such as Alt+F4.
inline bool pressOnTheDisplay(const QString& keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}
