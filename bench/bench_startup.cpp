// Start-up of the editor beside a bare Qt Widgets program (a main window with five tabs): each
// from starting the process to its window shown and the process gone, with the start-up splash's
// designed wait taken out, and the most memory each held. The two run in turns, so a machine
// busy for a while weighs on both alike. Prints the figures; never fails on time.
//
// usage: bench_startup PATH_TO_QUILLORA [RUNS]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

struct Run {
    double ms = 0;
    double peakMiB = 0;
};

// Starts `program` with `environment`, its output and remarks dropped, and waits for it to end. The
// child's own resource usage gives its peak resident memory, which no other child's can raise.
bool runOnce(const QString& program, const QStringList& environment, Run& run)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> variables;
    for (const QString& variable : environment)
        variables.push_back(variable.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.peakMiB = usage.ru_maxrss / 1024.0; // kibibytes on Linux
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_startup PATH_TO_QUILLORA [RUNS]\n";
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 15;
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");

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

    std::vector<double> editorMs, bareMs, editorMiB, bareMiB;
    for (int i = 0; i <= runs; ++i) {
        Run editor, yardstick;
        if (!runOnce(args[1], env.toStringList(), editor) ||
            !runOnce(bare, env.toStringList(), yardstick)) {
            QTextStream(stderr) << "a run did not start or did not end well\n";
            return 1;
        }
        if (i == 0) // the first runs warm the file cache
            continue;
        editorMs.push_back(editor.ms);
        bareMs.push_back(yardstick.ms);
        editorMiB.push_back(editor.peakMiB);
        bareMiB.push_back(yardstick.peakMiB);
    }

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const double e = median(editorMs), b = median(bareMs);
    const double em = median(editorMiB), bm = median(bareMiB);
    out << "start-up to window shown and exit (" << env.value(QStringLiteral("QT_QPA_PLATFORM"))
        << "), median of " << runs << " runs each:\n"
        << "  wall time: editor " << e << " ms, bare window " << b << " ms, ratio ";
    out.setRealNumberPrecision(2);
    out << e / b << " (goal at most 1.5)\n";
    out.setRealNumberPrecision(1);
    out << "  peak memory: editor " << em << " MiB, bare window " << bm << " MiB, ratio ";
    out.setRealNumberPrecision(2);
    out << em / bm << " (goal at most 1.5)\n";
    return 0;
}
