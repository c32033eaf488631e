#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "platform/core/NativeFile.h"
#include "platform/ui/QtPlatform.h"
#include "platform/ui/QtPrompts.h"
#include "platform/ui/WebEngineLibrary.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

namespace {

// Long enough for the window to be drawn before the engine takes the event loop for a while.
constexpr int EngineWarmUpDelayMs = 250;

} // namespace

int main(int argc, char* argv[])
{
    // Building from the command line must run where there is no display, which the editor's
    // application object would require.
    if (CommandLine::isRequested(argc, argv))
        return CommandLine::exec(argc, argv);

    // Qt WebEngine draws through an OpenGL context shared with the application's, which must be
    // asked for before the application object exists, though the engine is loaded only later.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setDesktopFileName(QStringLiteral("org.quillora.Quillora"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quillora.png")));

    WebEngineLibrary engine;
    EditorMemory memory(EditorMemory::defaultFile());
    QtPrompts prompts(&memory);
    QtPlatform desktop(prompts, engine, memory);

    Startup startup(desktop.platform);
    // The desktop opens a project file by passing it first; any further argument is ignored.
    // Taken from the bytes the desktop passed, so a name that is not valid UTF-8 still reaches
    // its file, and Save writes that file back rather than a second one beside it.
    startup.mainForm().setCommandLineProject(argc > 1 ? NativeFile::decodeName(QByteArray(argv[1]))
                                                      : QString());
    startup.showMainWindow();

    // The start-up benchmark's probe: report once the window is up and its first events are
    // handled, then leave without the closing question.
    if (qEnvironmentVariableIsSet("QUILLORA_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &app, [] {
            std::puts("shown");
            std::fflush(stdout);
            QApplication::exit(0);
        });
    }
    // Once the window is drawn and the author reads it, the engine is loaded and started, so the
    // first Test opens without that wait.
    engine.warmUpLater(EngineWarmUpDelayMs);
    return QApplication::exec();
}
