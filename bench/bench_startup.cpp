// Start-up time of the editor: from starting the process to its main window shown, with the
// start-up splash's designed wait taken out. Prints the figures; never fails on time.
//
// usage: bench_startup PATH_TO_QUILLORA [RUNS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_startup PATH_TO_QUILLORA [RUNS]\n";
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 15;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen unless a platform is named, e.g. xcb under xvfb-run for a real X server.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLORA_SPLASH_TICK_MS"), QStringLiteral("0"));
    env.insert(QStringLiteral("QUILLORA_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    // The editor registers its file type at every start; the runs do it in a home of their own.
    const QTemporaryDir home;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        QProcess editor;
        editor.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        editor.start(args[1], {});
        if (!editor.waitForReadyRead(30000)) {
            QTextStream(stderr) << "the editor did not report its window: "
                                << editor.readAllStandardError() << "\n";
            return 1;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        editor.waitForFinished(30000);
        if (i > 0) // the first run warms the file cache
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    QTextStream(stdout) << "start-up to main window shown ("
                        << env.value(QStringLiteral("QT_QPA_PLATFORM")) << "), " << runs
                        << " runs (ms): "
                        << "min " << times.front() << ", median " << times[times.size() / 2]
                        << ", max " << times.back() << " (goal: under 500)\n";
    return 0;
}
