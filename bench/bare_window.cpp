// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a window
// like the editor's, a main window holding five tabs, leaving as soon as it is shown.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    for (int page = 1; page <= 5; ++page)
        tabs->addTab(new QLabel(QStringLiteral("Page %1").arg(page)),
                     QStringLiteral("Tab %1").arg(page));
    window.setCentralWidget(tabs);
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    return QApplication::exec();
}
