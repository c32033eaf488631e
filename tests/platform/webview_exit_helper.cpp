// A reader window alone in its process: it shows the page it is given and closes once the page
// says "asked", printing "closing" first. A test measures how long the process goes on after.
//
//   webview_exit_helper ROOT_FOLDER RELATIVE_PAGE

#include "platform/core/WebView.h"
#include "platform/ui/QtWebView.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        return 2;

    QWidget window;
    window.resize(400, 300);
    QtWebViewFactory views;
    WebView* view = views.create(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view->widget());
    view->setRootFolder(arguments.at(1));
    QObject::connect(view, &WebView::titleChanged, &window, [&window](const QString& title) {
        if (title != QLatin1String("asked"))
            return;
        // Long enough for the engine to have started on every file the page asked for.
        QTimer::singleShot(500, &window, [&window] {
            std::puts("closing");
            std::fflush(stdout);
            window.close();
        });
    });
    window.show();
    view->navigate(arguments.at(1) + u'\\' + arguments.at(2));
    return QApplication::exec();
}
