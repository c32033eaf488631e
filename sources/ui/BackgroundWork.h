#pragma once

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <type_traits>

// Runs `work` on Qt's thread pool and hands its result to `done` on `context`'s thread once the
// work has ended. `done` always comes from the event loop, never inside the call that started
// the work, and not at all once `context` is gone: the command that starts work returns at once
// and goes on in `done`, so nothing of the author's input is served in the middle of it.
// The returned future ends with the work; an owner whose work reads its members waits for it
// before it goes.
template <typename Work, typename Done>
QFuture<void> runInBackground(QObject* context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work&>;
    // Behind a pointer the result reaches `done` whole, without a copy of a long file list.
    using Shared = std::shared_ptr<Result>;
    auto* watcher = new QFutureWatcher<Shared>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(std::move(*watcher->result()));
                     });
    QFuture<Shared> future = QtConcurrent::run(
        [work = std::move(work)]() mutable { return std::make_shared<Result>(work()); });
    watcher->setFuture(future);
    return QFuture<void>(future);
}
