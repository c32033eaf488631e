#pragma once

// What the benchmarks share: prompts that answer nothing, a meter of the window's event loop, and
// the printing of figures.
#include "platform/core/Prompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline QTextStream out(stdout);

// The editor's windows on the offscreen platform, with the start-up greeting shortened; to be
// called before the application object is made.
inline void setUpEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLORA_SPLASH_TICK_MS", "0");
}

// The number of runs asked for on the command line (5 by default), with figures printed to one
// decimal. The editor registers its file type at every start; a benchmark leaves the real home
// alone.
inline int setUpRuns(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    return argc > 1 ? std::max(1, atoi(argv[1])) : 5;
}

// Answers nothing and shows nothing: the benchmarks' folders and files always hold what they need.
class SilentPrompts : public Prompts {
public:
    void information(const QString&) override {}
    void error(const QString& text) override { out << "error shown: " << text << '\n'; }
    bool askYesNo(const QString&) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::No; }
    std::optional<QString> openFile(const QString&, const QString&, const FileDialogStart&) override
    {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                    const QString&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

// Watches the window's event loop: a timer that asks to run every millisecond notes the longest
// wait between two of its runs, which is the longest time no event was served.
class GapMeter {
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }
    // Runs `start` from the event loop and serves events until `done` holds; returns the time
    // from the start to done, in milliseconds.
    double run(const std::function<void()>& start, const std::function<bool()>& done)
    {
        m_longest = 0;
        bool started = false;
        QTimer::singleShot(0, [&] {
            start();
            started = true;
        });
        QElapsedTimer total;
        total.start();
        m_since.start();
        m_timer.start();
        while (!started || !done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the change shown
        m_timer.stop();
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        return total.nsecsElapsed() / 1e6;
    }
    double longest() const { return m_longest; }
    // The same for a stretch that runs inside an event loop of its own (a modal window's): the
    // meter runs from begin() to end(), which returns the longest wait in milliseconds.
    void begin()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    double end()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents(); // the change shown
    return timer.nsecsElapsed() / 1e6;
}

inline std::vector<double> repeat(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(work));
    return times;
}

inline void report(const char* what, const std::vector<double>& times, double goal)
{
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    out << what << ": median " << median(times) << " ms (min " << *low << ", max " << *high;
    if (goal > 0)
        out << "; goal under " << goal << " ms";
    out << ")\n";
}

} // namespace bench
