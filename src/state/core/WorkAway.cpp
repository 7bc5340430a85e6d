#include "state/core/WorkAway.h"

#include "base/SingleThreadPool.h"

#include <QCoro/QCoroFuture>

#include <QFuture>
#include <QPromise>

#include <memory>

namespace wenu {

namespace {

QThreadPool &awayPool()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

void startAway(std::function<void()> work)
{
    awayPool().start(std::move(work));
}

QCoro::Task<> runAway(std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    startAway([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    // Watched from this thread's event loop, never waited for by blocking.
    co_await done;
}

} // namespace wenu
