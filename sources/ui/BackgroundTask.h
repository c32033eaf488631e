#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

// Runs one piece of work at a time on a thread of its own and hands the result back on the
// window's thread, so the window keeps serving its events however long the work takes.
class BackgroundTask : public QObject {
public:
    using QObject::QObject;
    ~BackgroundTask() override { wait(); }

    bool isRunning() const { return m_thread != nullptr; }

    // `work` runs on the worker; `done` runs afterwards on this object's thread, unless this
    // object is gone by then.
    template <typename Result>
    void start(std::function<Result()> work, std::function<void(Result)> done)
    {
        Q_ASSERT(!m_thread);
        auto result = std::make_shared<Result>();
        m_thread = QThread::create([work = std::move(work), result] { *result = work(); });
        connect(m_thread, &QThread::finished, this, [this, result, done = std::move(done)] {
            m_thread->deleteLater();
            m_thread = nullptr;
            done(std::move(*result));
        });
        m_thread->start();
    }

    // Runs `work` on the worker and serves the window's events until it has ended, so that a
    // command can go on with the result where it stands. The caller holds off whatever could
    // start other work or change what this work reads meanwhile.
    template <typename Result> Result run(std::function<Result()> work)
    {
        std::optional<Result> result;
        QEventLoop loop;
        start<Result>(std::move(work), [&result, &loop](Result done) {
            result = std::move(done);
            loop.quit();
        });
        loop.exec();
        return std::move(*result);
    }

    // Blocks until the work has ended; its result is dropped.
    void wait()
    {
        if (m_thread) {
            m_thread->wait();
            disconnect(m_thread, nullptr, this, nullptr);
            delete m_thread;
            m_thread = nullptr;
        }
    }

private:
    QThread* m_thread = nullptr;
};
