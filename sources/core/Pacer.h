#pragma once

#include <QElapsedTimer>

// Says when a long loop on the user-interface thread should let the window breathe: no more often
// than every few milliseconds, since handing events over once per item costs seconds on big
// folders.
class Pacer {
public:
    explicit Pacer(int intervalMs = 15)
        : m_interval(intervalMs)
    {
        m_timer.start();
    }

    bool due()
    {
        if (m_timer.elapsed() < m_interval)
            return false;
        m_timer.restart();
        return true;
    }

private:
    QElapsedTimer m_timer;
    qint64 m_interval;
};
