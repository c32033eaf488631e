#pragma once

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <functional>

// Runs `work(i)` for each i in [0, count) on every core, and tells `tick` on the calling thread
// how many are done, every 50 ms and at the end. A pool of its own, so that work already running
// on the global pool (the editor runs builds there) does not hold a core back.
template <typename Work>
void runParallel(qsizetype count, Work work, const std::function<void(qsizetype)>& tick)
{
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> done = 0;
    const int workers = int(std::min<qsizetype>(pool.maxThreadCount(), count));
    for (int w = 0; w < workers; ++w) {
        pool.start([&] {
            for (qsizetype i = next++; i < count; i = next++) {
                work(i);
                ++done;
            }
        });
    }
    while (!pool.waitForDone(50)) {
        if (tick)
            tick(done);
    }
    if (tick)
        tick(done);
}
